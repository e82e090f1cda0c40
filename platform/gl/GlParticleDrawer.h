#pragma once
// Draws a camera's particles for the GL device: every enabled particle renderer the camera
// sees, as camera-facing squares with vertex colours, textured by its material, blended over
// what the camera drew (depth tested, not written), renderers in ascending render queue and,
// within a queue, back to front. All of a frame's corners go into one kept vertex buffer
// (grown by doubling), drawn with a kept buffer of quad indices, so a steady frame
// allocates nothing.
#include "Gl.h"
#include "GlShaders.h"
#include "particles/ParticleSystemRenderer.h"

#include <vector>

namespace engine {
class Camera;
class Scene;
} // namespace engine

namespace platform {

class GlRenderDevice;

class GlParticleDrawer {
public:
    GlParticleDrawer() = default;
    ~GlParticleDrawer();
    GlParticleDrawer(const GlParticleDrawer&) = delete;
    GlParticleDrawer& operator=(const GlParticleDrawer&) = delete;

    /// Draws into the bound framebuffer, whose viewport the camera's draw has set.
    void Draw(GlRenderDevice& device, engine::Scene& scene, const engine::Camera& camera);

    int lastDrawCalls() const { return _drawCalls; }
    int lastParticles() const { return _particles; }

private:
    struct Batch {
        const engine::ParticleSystemRenderer* renderer;
        const engine::Material* material;
        int queue;
        float distance;
        size_t order;
        int firstQuad = 0, quads = 0;
    };
    void EnsureBuffers(size_t quads);

    GLuint _vao = 0, _vertices = 0, _indices = 0;
    size_t _vertexCapacity = 0; // quads
    size_t _indexCapacity = 0;  // quads
    std::vector<Batch> _batches;
    std::vector<engine::ParticleVertex> _corners;
    int _drawCalls = 0, _particles = 0;
};

} // namespace platform
