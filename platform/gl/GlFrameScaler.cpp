#include "GlFrameScaler.h"

#include "GlShaders.h"

namespace platform {

namespace {

// Vertices 0, 1, 2 at (-1, -1), (3, -1), (-1, 3): one triangle over the whole clip square,
// with no vertex buffer.
const char* FrameScalerVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* FrameScalerFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vUv);
}
)";

} // namespace

std::unique_ptr<GlFrameScaler> GlFrameScaler::Create(bool gles, std::string& error) {
    const std::string version = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    std::unique_ptr<GlFrameScaler> s(new GlFrameScaler());
    s->_program = LinkProgram(version + FrameScalerVertex, version + FrameScalerFragment, error);
    if (!s->_program) {
        error = "frame scaler " + error;
        return nullptr;
    }
    glUseProgram(s->_program);
    glUniform1i(glGetUniformLocation(s->_program, "uFrame"), 0);
    glUseProgram(0);
    // A core profile draws only with a vertex array bound, even one without attributes.
    glGenVertexArrays(1, &s->_vao);
    glGenSamplers(1, &s->_blocks);
    glGenSamplers(1, &s->_linear);
    for (GLuint sampler : {s->_blocks, s->_linear}) {
        const GLint filter = sampler == s->_blocks ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return s;
}

GlFrameScaler::~GlFrameScaler() {
    if (_blocks) glDeleteSamplers(1, &_blocks);
    if (_linear) glDeleteSamplers(1, &_linear);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

void GlFrameScaler::Draw(GLuint frame, int frameWidth, int frameHeight, GLuint output, int width,
                         int height) {
    const bool wholeMultiple =
        frameWidth > 0 && frameHeight > 0 && width % frameWidth == 0 && height % frameHeight == 0;
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(_program);
    glBindVertexArray(_vao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindSampler(0, wholeMultiple ? _blocks : _linear);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindSampler(0, 0);
    // Not left bound: drawing into the frame's framebuffer while a sampler holds its texture
    // is a feedback loop, which WebGL refuses.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
}

} // namespace platform
