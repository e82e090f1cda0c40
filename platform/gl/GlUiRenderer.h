#pragma once
// Draws the UI's quads over the finished 3D frame, in the output's pixels: one vertex buffer
// refilled each frame (grown by doubling), a shared quad index buffer, one draw per texture
// batch, alpha blended without depth. It draws with the textured, vertex-coloured variant of
// the material shader, the model matrix held at identity.
#include "GlShaders.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture;
class UiDrawData;
} // namespace engine

namespace platform {

class GlUiRenderer {
public:
    /// `upload` gives the GL name of a texture, uploading it when it changed (the device's cache).
    using Uploader = std::function<GLuint(const engine::Texture*)>;
    static std::unique_ptr<GlUiRenderer> Create(bool gles, Uploader upload, std::string& error);
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    /// Draws into the bound framebuffer; the quads' screen of `screenWidth` x `screenHeight`
    /// pixels covers the output's `outputWidth` x `outputHeight`. Returns the draw calls made.
    int Draw(const engine::UiDrawData& data, int screenWidth, int screenHeight, int outputWidth,
             int outputHeight);

private:
    GlUiRenderer() = default;
    void Reserve(size_t quads);

    GlProgram _program;
    Uploader _upload;
    GLuint _vao = 0, _vertices = 0, _indices = 0;
    size_t _capacity = 0; // quads
};

} // namespace platform
