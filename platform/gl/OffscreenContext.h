#pragma once
// A GL context with no window and no display server (EGL on Mesa's surfaceless platform, or
// the default EGL display), drawing into a framebuffer of a fixed size. Used for screenshots,
// tests and benchmarks.
#include "GlFramebuffer.h"

#include <epoxy/egl.h>
#include <memory>
#include <string>

namespace platform {

enum class GlApi { Desktop33, Es30 };

class OffscreenContext {
public:
    /// Null, with `error` saying why, when no such context can be made here.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, GlApi api, std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    GLuint framebuffer() const { return _framebuffer.id(); }
    int width() const { return _framebuffer.width(); }
    int height() const { return _framebuffer.height(); }
    /// The GL_RENDERER string, for logs.
    std::string renderer() const;

private:
    OffscreenContext() = default;
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    EGLSurface _surface = EGL_NO_SURFACE;
    GlFramebuffer _framebuffer;
};

} // namespace platform
