/*
 * Turns a frame's list of quads into indexed draws, one for each run of quads that shares a
 * texture. Create builds the program and records the vertex layout in a vertex array once; Draw
 * then has Reserve make room, uploads the vertices, sets its own GL state and walks the batches.
 * Buffer names never change after Create, so the recorded layout stays valid when storage grows.
 * The GL context must be current throughout, the destructor included.
 */
#include "GlUiRenderer.h"

#include "ui/UiDrawData.h"

#include <cstddef>
#include <vector>

namespace platform {

using engine::UiVertex;

// The layout below counts on 2 + 2 + 4 floats, 32 bytes with no padding; a field added to UiVertex
// stops the build here.
static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UiVertex is position, uv and colour as floats");

std::unique_ptr<GlUiRenderer> GlUiRenderer::Create(bool gles, Uploader upload, std::string& error) {
    std::unique_ptr<GlUiRenderer> r(new GlUiRenderer());
    r->_program = BuildProgram(gles, ShaderFeature::Textured | ShaderFeature::VertexColors, error);
    // The half-built renderer is destroyed on this return with its names still 0, which the
    // glDelete calls ignore.
    if (!r->_program.id) return nullptr;
    r->_upload = std::move(upload);
    glGenVertexArrays(1, &r->_vao);
    glGenBuffers(1, &r->_vertices);
    glGenBuffers(1, &r->_indices);
    glBindVertexArray(r->_vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->_vertices);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(GlAttrib::Position);
    glVertexAttribPointer(GlAttrib::Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(GlAttrib::Uv);
    glVertexAttribPointer(GlAttrib::Uv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(GlAttrib::Color);
    glVertexAttribPointer(GlAttrib::Color, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    // A disabled array makes the shader read the attribute's constant value instead, which is how
    // Draw supplies one model matrix for the whole buffer.
    glDisableVertexAttribArray(GlAttrib::Normal);
    for (GLuint i = 0; i < 4; ++i)
        glDisableVertexAttribArray(GlAttrib::Model + i);
    // The index buffer binding is stored in the vertex array, so it has to be made before the
    // array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->_indices);
    glBindVertexArray(0);
    return r;
}

GlUiRenderer::~GlUiRenderer() {
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(1, &_vertices);
    glDeleteBuffers(1, &_indices);
    if (_program.id) glDeleteProgram(_program.id);
}

// Doubles from 256 until the quads fit, so 600 quads give 1024, and never shrinks. Both buffers
// get new storage and lose their contents, so this must run before the frame's vertices are
// uploaded.
void GlUiRenderer::Reserve(size_t quads) {
    if (quads <= _capacity) return;
    size_t capacity = _capacity ? _capacity : 256;
    while (capacity < quads)
        capacity *= 2;
    _capacity = capacity;
    std::vector<GLuint> indices(capacity * 6);
    for (size_t q = 0; q < capacity; ++q) {
        const auto v = static_cast<GLuint>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2: quad 1 starts at vertex 4
        // and gives 4, 5, 6 and 4, 6, 7.
        const GLuint quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        for (size_t k = 0; k < 6; ++k)
            indices[q * 6 + k] = quad[k];
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * 4 * sizeof(UiVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
}

int GlUiRenderer::Draw(const engine::UiDrawData& data, int screenWidth, int screenHeight, int outputWidth,
                       int outputHeight) {
    // Leaving here also keeps the projection below from dividing by zero.
    if (data.batches().empty() || screenWidth <= 0 || screenHeight <= 0) return 0;
    Reserve(data.quadCount());
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.vertices().size() * sizeof(UiVertex)),
                    data.vertices().data());
    // The instanced model matrix of the material shader, held at identity for every vertex.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttrib4f(GlAttrib::Model + i, i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f,
                         i == 2 ? 1.0f : 0.0f, i == 3 ? 1.0f : 0.0f);

    glViewport(0, 0, outputWidth, outputHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the target: half-opaque over
    // half-opaque gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(_program.id);
    // Screen pixels (origin bottom-left) to clip space.
    const float sx = 2.0f / static_cast<float>(screenWidth), sy = 2.0f / static_cast<float>(screenHeight);
    // Stored column by column, with the translation last. On an 800 pixel wide screen sx is
    // 0.0025, so x = 0 lands on -1 and x = 800 on 1.
    const float projection[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(_program.viewProjection, 1, GL_FALSE, projection);
    glUniform4f(_program.color, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform4f(_program.textureTransform, 1.0f, 1.0f, 0.0f, 0.0f);
    glUniform1i(_program.mainTexture, 0);
    glActiveTexture(GL_TEXTURE0);

    int draws = 0;
    for (const engine::UiBatch& b : data.batches()) {
        glBindTexture(GL_TEXTURE_2D, _upload(b.texture));
        // The last argument is a byte offset into the index buffer: a batch starting at quad 10
        // begins at 10 * 6 * 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(GLuint)));
        ++draws;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // The depth mask also governs glClear, so a later depth clear would have no effect if it
    // stayed off.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    return draws;
}

} // namespace platform
