#include "GlShaders.h"

#include <vector>

namespace platform {

namespace {

const char* VertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;

uniform mat4 uView;
uniform mat4 uProjection;
uniform vec4 uTextureTransform; // xy tiling, zw offset

out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDistance;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 view = uView * world;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    vColor = aColor;
    vDistance = length(view.xyz);
    gl_Position = uProjection * view;
}
)";

const char* FragmentBody = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDistance;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uBrushScale;   // the main texture drawn this many times its size about its centre
uniform int uLit;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogRange;       // start, end, 1 when fog is on
uniform vec3 uFogColor;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 uv = (vUv - vec2(0.5)) / uBrushScale + vec2(0.5);
    vec4 c = uColor * vColor * texture(uMainTex, uv);
    if (uLit == 1) {
        float diffuse = max(dot(normalize(vNormal), uLightDirection), 0.0);
        c.rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFogRange.z > 0.5) {
        float f = clamp((uFogRange.y - vDistance) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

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
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

std::string ShaderSource(bool vertexStage, bool gles) {
    std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    return header + (vertexStage ? VertexBody : FragmentBody);
}

GlProgram BuildProgram(bool gles, std::string& error) {
    GlProgram p;
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(true, gles), error);
    if (!vs) return p;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(false, gles), error);
    if (!fs) {
        glDeleteShader(vs);
        return p;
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
        return p;
    }
    p.id = id;
    p.view = glGetUniformLocation(id, "uView");
    p.projection = glGetUniformLocation(id, "uProjection");
    p.color = glGetUniformLocation(id, "uColor");
    p.textureTransform = glGetUniformLocation(id, "uTextureTransform");
    p.brushScale = glGetUniformLocation(id, "uBrushScale");
    p.lit = glGetUniformLocation(id, "uLit");
    p.lightDirection = glGetUniformLocation(id, "uLightDirection");
    p.lightColor = glGetUniformLocation(id, "uLightColor");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.fogRange = glGetUniformLocation(id, "uFogRange");
    p.fogColor = glGetUniformLocation(id, "uFogColor");
    p.mainTexture = glGetUniformLocation(id, "uMainTex");
    return p;
}

} // namespace platform
