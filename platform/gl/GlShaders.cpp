#include "GlShaders.h"

#include <vector>

namespace platform {

namespace {

const char* VertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
#ifdef LIT
layout(location = 1) in vec3 aNormal;
#ifdef FACE_LIT
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec3 vLight;
#else
out vec3 vNormal;
#endif
#endif
#ifdef TEXTURED
layout(location = 2) in vec2 aUv;
uniform vec4 uTextureTransform; // xy scale, zw offset: tiling, offset and brush scale in one
out vec2 vUv;
#endif
#ifdef VERTEX_COLORS
layout(location = 3) in vec4 aColor;
out vec4 vColor;
#endif
#ifdef FOG
uniform vec3 uEye;
out float vDistance;
#endif

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef LIT
#ifdef NON_UNIFORM_SCALE
    vec3 normal = transpose(inverse(mat3(aModel))) * aNormal;
#else
    vec3 normal = mat3(aModel) * aNormal; // scaled, but normalized before use
#endif
#ifdef FACE_LIT
    // Every vertex of a triangle has the triangle's normal: its light, worked out here, is the
    // one each of its pixels would get, and goes to them uninterpolated.
    vLight = uAmbient + uLightColor * max(dot(normalize(normal), uLightDirection), 0.0);
#else
    vNormal = normal;
#endif
#endif
#ifdef TEXTURED
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor;
#endif
#ifdef FOG
    vDistance = length(world.xyz - uEye);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* FragmentBody = R"(
uniform vec4 uColor;
#ifdef LIT
#ifdef FACE_LIT
flat in vec3 vLight;
#else
in vec3 vNormal;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uMainTex;
#endif
#ifdef VERTEX_COLORS
in vec4 vColor;
#endif
#ifdef FOG
in float vDistance;
uniform vec2 uFogRange; // end, 1 / (end - start)
uniform vec3 uFogColor;
#endif

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 c = uColor;
#ifdef VERTEX_COLORS
    c *= vColor;
#endif
#ifdef TEXTURED
    c *= texture(uMainTex, vUv);
#endif
#ifdef LIT
#ifdef FACE_LIT
    c.rgb *= vLight;
#else
    float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * diffuse;
#endif
#endif
#ifdef FOG
    c.rgb = mix(uFogColor, c.rgb, clamp((uFogRange.x - vDistance) * uFogRange.y, 0.0, 1.0));
#endif
    fragColor = c;
}
)";

// Returns 0 on failure, with the stage and the driver's log in error; on success the caller owns
// the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so that log.data() is a valid string even when the driver
        // reports an empty log.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

std::string ShaderSource(bool vertexStage, bool gles, unsigned features) {
    std::string text =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    if (features & ShaderFeature::Textured) text += "#define TEXTURED\n";
    if (features & ShaderFeature::VertexColors) text += "#define VERTEX_COLORS\n";
    if (features & ShaderFeature::Lit) text += "#define LIT\n";
    if (features & ShaderFeature::Fog) text += "#define FOG\n";
    if (features & ShaderFeature::NonUniformScale) text += "#define NON_UNIFORM_SCALE\n";
    if (features & ShaderFeature::FaceLit) text += "#define FACE_LIT\n";
    return text + (vertexStage ? VertexBody : FragmentBody);
}

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

GlProgram BuildProgram(bool gles, unsigned features, std::string& error) {
    GlProgram p;
    GLuint id = LinkProgram(ShaderSource(true, gles, features), ShaderSource(false, gles, features), error);
    if (!id) return p;
    p.id = id;
    p.features = features;
    p.viewProjection = glGetUniformLocation(id, "uViewProjection");
    p.eye = glGetUniformLocation(id, "uEye");
    p.color = glGetUniformLocation(id, "uColor");
    p.textureTransform = glGetUniformLocation(id, "uTextureTransform");
    p.lightDirection = glGetUniformLocation(id, "uLightDirection");
    p.lightColor = glGetUniformLocation(id, "uLightColor");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.fogRange = glGetUniformLocation(id, "uFogRange");
    p.fogColor = glGetUniformLocation(id, "uFogColor");
    p.mainTexture = glGetUniformLocation(id, "uMainTex");
    return p;
}

} // namespace platform
