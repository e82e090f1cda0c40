#pragma once
// Draws the 3D frame, rendered at a lowered render resolution, over the whole output: one
// triangle covering the viewport samples the frame's colour texture. Where the output is a
// whole multiple of the frame per side (half the size on a phone), each frame pixel becomes a
// block of output pixels, as sharp as a screen of that lower density shows it; other ratios
// filter linearly. A draw, not glBlitFramebuffer: software rasterisers (the browser's WebGL on
// the CPU) scale far faster through their shader pipeline than through their blitter.
#include "Gl.h"

#include <memory>
#include <string>

namespace platform {

class GlFrameScaler {
public:
    /// Needs a current GL 3.3 core or ES 3.0 context; null (with `error` set) when its shader
    /// does not build there.
    static std::unique_ptr<GlFrameScaler> Create(bool gles, std::string& error);
    ~GlFrameScaler();
    GlFrameScaler(const GlFrameScaler&) = delete;
    GlFrameScaler& operator=(const GlFrameScaler&) = delete;

    /// Covers framebuffer `output` (`width` x `height` pixels) with `frame`, a colour texture
    /// of `frameWidth` x `frameHeight`. Leaves depth testing, face culling and blending off,
    /// texture unit 0 active with no texture or sampler bound.
    void Draw(GLuint frame, int frameWidth, int frameHeight, GLuint output, int width, int height);

private:
    GlFrameScaler() = default;

    GLuint _program = 0, _vao = 0;
    GLuint _blocks = 0, _linear = 0; // samplers: nearest, linear
};

} // namespace platform
