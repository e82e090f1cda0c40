#pragma once
// The OpenGL render device (GL 3.3 core or ES 3.0, through Gl.h). Per frame: cameras with
// a render texture first, drawn into the texture's own GL copy (orthographic ones flat, the
// way the CPU compositor draws them: list order, no depth test, unlit; nothing is read back,
// the CPU gets the texels only when it reads them), then the screen cameras at the render resolution:
// straight into the output when that is its size, else into a framebuffer scaled up onto the output. Opaque
// queues draw first, repeated meshes of one material as one instanced draw; blended queues follow back to
// front. Each draw uses the program variant with just the features of its material and mesh (built on first
// use): meshes of flat faces lit per vertex, no fog for a batch wholly nearer than the fog's start. Instances
// are model matrices in one buffer that is kept and refilled every frame. Meshes and textures are uploaded
// when changed.
#include "GlFrameScaler.h"
#include "GlFramebuffer.h"
#include "GlParticleDrawer.h"
#include "GlShaders.h"
#include "GlUiRenderer.h"
#include "render/IRenderDevice.h"
#include "render/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Mesh;
class RenderTexture;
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

    void Render(const engine::FrameDrawList& frame) override;
    bool ReadScreenPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;
    /// A texture to texture copy on the GPU (glCopyTexSubImage2D), mips regenerated there.
    bool CopyTexels(const engine::Texture& source, int x, int y, int width, int height, engine::Texture& dest,
                    int destX, int destY) override;
    bool ReadTexels(const engine::Texture& texture, std::vector<uint8_t>& rgba) override;

    struct FrameStats {
        int drawCalls = 0;
        int instances = 0;
        long long triangles = 0;
    };
    const FrameStats& lastFrame() const { return _stats; }
    /// Whether each of the mesh's triangles has one normal at all three corners (a mesh of flat
    /// faces, its vertices split along every edge), so that it can be lit once per triangle.
    static bool HasFaceNormals(const engine::Mesh& mesh);
    bool gles() const { return _gles; }

private:
    friend class GlParticleDrawer; // shares the program variants and uploaded textures
    GlRenderDevice() = default;
    struct GpuMesh {
        GLuint vao = 0, buffers[5] = {}; // position, normal, uv, colour, index
        uint64_t version = 0;
        GLsizei indexCount = 0;
        bool hasColors = false;
        bool faceNormals = false; // HasFaceNormals
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        int width = 0, height = 0;
        GLuint fbo = 0, depth = 0; // when a camera draws into it
        int fboWidth = 0, fboHeight = 0;
        // Set once drawn or copied into here: while the texture lives and its newest texels
        // are these, they are never evicted, and they go back to the CPU when the device goes.
        const engine::Texture* texture = nullptr;
        std::weak_ptr<const void> lifetime;
        bool HoldsNewest() const { return texture && !lifetime.expired() && texture->drawnOnDevice(); }
        // The texels of level 0 that are not wholly transparent, for the version uploaded.
        engine::Texture::TexelRect visible;
        uint64_t visibleFor = ~uint64_t{0};
    };

    /// What every program needs for the camera being drawn.
    struct CameraUniforms {
        glm::mat4 viewProjection{1.0f};
        engine::Vec3 eye, toLight;
        engine::Color lightColor, ambient, fogColor;
        float fogEnd = 0.0f, fogScale = 0.0f;
        float fogFree = 0.0f; // a fragment at most this far from the eye gets no fog
        bool fog = false;
    };

    /// `flat`: the CPU compositor's rules (list order, no depth test, unlit, no fog).
    void DrawCamera(const engine::FrameDrawList& frame, const engine::CameraDraw& draw, int width,
                    int height);
    /// The pixels of a `width` × `height` target that a flat camera's blended item, textured
    /// with `texture` at texture coordinates uv · (uv[0], uv[1]) + (uv[2], uv[3]), can change: a
    /// brush on a canvas-sized quad changes only those its visible texels reach (see
    /// render/TexelReach.h). False when it may change any of its own.
    bool BrushBox(const engine::DrawItem& item, const engine::Texture& texture, GpuTexture& g,
                  const float uv[4], int width, int height, int box[4]);
    /// The framebuffer drawing into the target's GL texture (with a depth buffer), made on first use.
    GLuint TargetFramebuffer(const engine::Texture& target);
    /// After the device wrote the texture's GL copy.
    void MarkDrawn(const engine::Texture& texture, GpuTexture& g);
    void DeleteTexture(GpuTexture& g);
    /// Fills the instance buffer with the frame's items (every camera's, in list order); returns
    /// the byte offset of the first.
    size_t FillInstances(const engine::DrawItem* items, size_t count);
    /// The variant for `features`, built on first use; null when it does not build here.
    const GlProgram* Program(unsigned features);
    void Use(const GlProgram& program);
    GpuMesh& Upload(const engine::Mesh& mesh);
    GLuint Upload(const engine::Texture* texture);
    void Evict();

    bool _gles = false;
    std::array<GlProgram, ShaderFeature::Count> _programs;
    std::array<bool, ShaderFeature::Count> _programFailed{};
    std::array<uint64_t, ShaderFeature::Count> _programCamera{}; // camera uniforms set for this draw
    uint64_t _cameraDraws = 0;
    CameraUniforms _camera;
    GLuint _instanceBuffer = 0;
    size_t _instanceCapacity = 0; // bytes
    size_t _instanceOffset = 0;   // bytes used this frame, so that cameras do not overwrite each other
    GLuint _outputFbo = 0;
    int _outputWidth = 1, _outputHeight = 1;
    bool _outputKnown = false, _outputHasDepth = false;
    GlFramebuffer _scene;
    GLuint _readFbo = 0; // reads back textures no camera draws into
    std::vector<glm::mat4> _instanceData;
    std::vector<uint8_t> _nonUniform; // per list item: its model matrix skews or scales unevenly
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    std::string _buildError; // the last variant that did not build
    static constexpr uint64_t FramesInFlight = 2;
    std::array<GLsync, FramesInFlight> _inFlight{};
    uint64_t _frame = 0;
    FrameStats _stats;
    GlParticleDrawer _particles;       // after each camera's own draw
    std::unique_ptr<GlUiRenderer> _ui; // the UI over the finished frame
    // The frame at a lowered render resolution, drawn scaled onto the output.
    std::unique_ptr<GlFrameScaler> _scaler;
};

} // namespace platform
