/*
 * Draws a scene's visible particle systems as camera-facing quads in world space. Draw collects
 * one batch per renderer, sorts them, and appends all their corners to one array in that order, so
 * each batch is a contiguous range of a single vertex buffer. EnsureBuffers makes room before the
 * upload, and the draw loop then picks a program and material values per batch. The GL objects are
 * made on the first draw that needs them, and the context must be current for drawing and
 * destruction.
 */
#include "GlParticleDrawer.h"

#include "GlRenderDevice.h"
#include "core/Scene.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleWorld.h"
#include "render/Camera.h"
#include "render/RenderSettings.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using namespace engine;

namespace {
/// What a particle renderer without a material draws with: white, blended.
const Material& DefaultParticleMaterial() {
    // Lives until the program ends, so batches can hold a plain pointer to it.
    static const Material m(ShaderKind::Particle);
    return m;
}
} // namespace

GlParticleDrawer::~GlParticleDrawer() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vertices) glDeleteBuffers(1, &_vertices);
    if (_indices) glDeleteBuffers(1, &_indices);
}

// Leaves the vertex array bound for the caller. Capacities are in quads and at least double when
// they grow: from 100, a need for 120 gives 200 and a need for 500 gives 500.
void GlParticleDrawer::EnsureBuffers(size_t quads) {
    if (!_vao) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vertices);
        glGenBuffers(1, &_indices);
        glBindVertexArray(_vao);
        // glVertexAttribPointer records the buffer bound at the time of the call, so this bind
        // must precede the attribute setup.
        glBindBuffer(GL_ARRAY_BUFFER, _vertices);
        const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
        glEnableVertexAttribArray(GlAttrib::Position);
        glVertexAttribPointer(GlAttrib::Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(GlAttrib::Uv);
        glVertexAttribPointer(GlAttrib::Uv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, uv)));
        glEnableVertexAttribArray(GlAttrib::Color);
        glVertexAttribPointer(GlAttrib::Color, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
        glDisableVertexAttribArray(GlAttrib::Normal);
        // Corners are in world space: the programs' instance matrix is the identity, given as
        // constant attribute values.
        for (GLuint col = 0; col < 4; ++col)
            glDisableVertexAttribArray(GlAttrib::Model + col);
        // The element buffer binding is stored in the vertex array, so it is made while that is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
        glBindVertexArray(0);
    }
    glBindVertexArray(_vao);
    if (quads > _vertexCapacity) {
        _vertexCapacity = std::max(quads, _vertexCapacity * 2);
        glBindBuffer(GL_ARRAY_BUFFER, _vertices);
        // New storage under the same buffer name, so the attribute setup above stays valid. The
        // old contents are lost, which is fine as Draw uploads everything afterwards.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity * 4 * sizeof(ParticleVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    if (quads > _indexCapacity) {
        _indexCapacity = std::max(quads, _indexCapacity * 2);
        std::vector<GLuint> index(_indexCapacity * 6);
        for (size_t q = 0; q < _indexCapacity; ++q) {
            auto b = static_cast<GLuint>(q * 4);
            // Two triangles sharing the diagonal from the first to the third corner: quad 2 starts
            // at vertex 8 and gives 8, 9, 10, 8, 10, 11. The pattern does not depend on the
            // particles, so it is rewritten only on growth.
            const GLuint quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, index.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(GLuint)),
                     index.data(), GL_STATIC_DRAW);
    }
}

void GlParticleDrawer::Draw(GlRenderDevice& device, Scene& scene, const Camera& camera) {
    // Reset before the early returns, so a frame without particles reports zero.
    _drawCalls = 0;
    _particles = 0;
    const ParticleWorld* world = scene.FindSystem<ParticleWorld>();
    if (!world || world->renderers().empty()) return;

    const Vec3 eye = camera.transform().position();
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    _batches.clear();
    size_t order = 0;
    for (const ParticleSystemRenderer* r : world->renderers()) {
        const ParticleSystem* ps = r->system();
        if (!r->enabled() || !ps || ps->particleCount() == 0 || !camera.Sees(r->sceneObject())) continue;
        const Material* m = r->drawnMaterial();
        if (!m) m = &DefaultParticleMaterial();
        _batches.push_back({r, m, m->renderQueue(), Vec3::Distance(r->sortPosition(), eye), order++});
    }
    if (_batches.empty()) return;
    // Lower queues go first, then far before near, because blending needs what lies behind to be
    // drawn already: distance 12 comes before 5. The gathering order settles ties, as std::sort is
    // not stable.
    std::sort(_batches.begin(), _batches.end(), [](const Batch& a, const Batch& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    _corners.clear();
    for (Batch& b : _batches) {
        // Counted in quads, four corners each. After a batch of 10 quads the next has firstQuad
        // 10, which the draw call turns into a byte offset of 10 * 6 * 4 = 240 in the indices.
        b.firstQuad = static_cast<int>(_corners.size() / 4);
        b.quads = b.renderer->AppendBillboards(right, up, _corners);
    }
    const size_t quads = _corners.size() / 4;
    // Must come before the upload, since glBufferSubData cannot enlarge a buffer.
    EnsureBuffers(quads);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_corners.size() * sizeof(ParticleVertex)),
                    _corners.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    // Constant attribute values belong to the context, not to the vertex array, so they are set on
    // every draw. Column col gets its 1 in row col, which makes the identity.
    for (GLuint col = 0; col < 4; ++col) {
        float c[4] = {0, 0, 0, 0};
        c[col] = 1.0f;
        glVertexAttrib4fv(GlAttrib::Model + col, c);
    }

    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const SceneLighting lighting = RenderSettings::Of(scene);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Particles are still hidden by nearer geometry in the depth buffer, but write no depth and so
    // do not cut each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : _batches) {
        if (b.quads == 0) continue;
        const Material& m = *b.material;
        unsigned features = ShaderFeature::VertexColors;
        if (m.mainTexture()) features |= ShaderFeature::Textured;
        if (lighting.fog) features |= ShaderFeature::Fog;
        const GlProgram* p = device.Program(features);
        // A batch without a program is skipped and not counted in the statistics.
        if (!p) continue;
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        Color c = m.color();
        glUniform4f(p->color, c.r, c.g, c.b, c.a);
        if (features & ShaderFeature::Textured) {
            Vec2 tiling = m.mainTextureScale(), offset = m.mainTextureOffset();
            glUniform4f(p->textureTransform, tiling.x, tiling.y, offset.x, offset.y);
            glUniform1i(p->mainTexture, 0);
            glBindTexture(GL_TEXTURE_2D, device.Upload(m.mainTexture().get()));
        }
        if (features & ShaderFeature::Fog) {
            glUniform3f(p->eye, eye.x, eye.y, eye.z);
            // The lower bound prevents a division by zero or a negative scale when the end is not
            // beyond the start. From 20 to 70 the scale is 0.02.
            float scale = 1.0f / std::max(lighting.fogEndDistance - lighting.fogStartDistance, 0.0001f);
            glUniform2f(p->fogRange, lighting.fogEndDistance, scale);
            glUniform3f(p->fogColor, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
        }
        glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(GLuint)));
        ++_drawCalls;
        _particles += b.quads;
    }
    // Sets fixed values rather than the state found on entry. Depth writes must come back on,
    // because glClear obeys the depth mask too.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

} // namespace platform
