#pragma once
// An offscreen framebuffer: an RGBA8 colour texture (linear filtering, clamped, no mips: it can
// be drawn scaled onto another framebuffer) and a 24-bit depth renderbuffer of one size.
// Needs the GL context it was made in to be current when it changes or goes away.
#include "Gl.h"

namespace platform {

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer() { Release(); }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    /// Makes it, or gives it a new size, and binds it; nothing to do when the size is kept.
    /// False when the driver cannot complete it.
    bool Resize(int width, int height);
    /// Deletes its GL objects (also done on destruction).
    void Release();

    GLuint id() const { return _fbo; }
    /// The colour attachment, to sample from.
    GLuint colorTexture() const { return _color; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    GLuint _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
};

} // namespace platform
