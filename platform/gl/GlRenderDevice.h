#pragma once
// The OpenGL render device (GL 3.3 core or ES 3.0, through Gl.h). Per frame: cameras with
// a render texture first (orthographic ones composited on the CPU, the others drawn here and
// read back into the texture), then the screen cameras at the render resolution, scaled up
// onto the output. Opaque queues draw first, repeated meshes of one material as one instanced
// draw; blended queues follow back to front. Meshes and textures are uploaded when changed.
#include "GlFramebuffer.h"
#include "GlShaders.h"
#include "render/IRenderDevice.h"
#include "render/RenderList.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Mesh;
class Texture;
} // namespace engine

namespace platform {

class GlRenderDevice : public engine::IRenderDevice {
public:
    /// Needs a current GL 3.3 core or ES 3.0 context; null (with `error` set) when the shaders
    /// do not build there.
    static std::unique_ptr<GlRenderDevice> Create(std::string& error);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    /// Where finished frames go: framebuffer 0 of a window or an offscreen framebuffer.
    void SetOutput(GLuint framebuffer, int width, int height);

    void Render(engine::Scene& scene) override;
    bool ReadScreenPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;

    struct FrameStats {
        int drawCalls = 0;
        int instances = 0;
        long long triangles = 0;
    };
    const FrameStats& lastFrame() const { return _stats; }
    bool gles() const { return _gles; }

private:
    GlRenderDevice() = default;
    struct GpuMesh {
        GLuint vao = 0, buffers[5] = {}; // position, normal, uv, colour, index
        uint64_t version = 0;
        GLsizei indexCount = 0;
        bool hasColors = false;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };

    void DrawCamera(engine::Scene& scene, const engine::Camera& camera, int width, int height);
    GpuMesh& Upload(const engine::Mesh& mesh);
    GLuint Upload(const engine::Texture* texture);
    void Evict();

    bool _gles = false;
    GlProgram _program;
    GLuint _instanceBuffer = 0;
    GLuint _whiteTexture = 0;
    GLuint _outputFbo = 0;
    int _outputWidth = 1, _outputHeight = 1;
    GlFramebuffer _scene, _offscreen;
    engine::RenderList _list;
    std::vector<float> _instanceData;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    uint64_t _frame = 0;
    FrameStats _stats;
};

} // namespace platform
