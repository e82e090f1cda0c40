/*
 * Builds a GL context step by step: display, API, configuration, context, then a framebuffer
 * object that takes the drawing. Create returns null at the first step that fails, and the
 * destructor then frees whatever had been made, which is why it tests each handle. The context is
 * left current on the calling thread, and the framebuffer depends on that both when it is sized
 * and when it is released.
 */
#include "OffscreenContext.h"

#include <cstdlib>

namespace platform {

namespace {

// Tries the surfaceless platform first, as it needs no display server, and falls back to the
// default display if the extension is absent or initialising fails. A display is returned only
// once initialised.
EGLDisplay OpenDisplay() {
    // Asking with no display queries the client extensions, the only ones that can be known before
    // a display is open.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) {
            EGLint major = 0, minor = 0;
            if (eglInitialize(d, &major, &minor)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    return EGL_NO_DISPLAY;
}

} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, GlApi api,
                                                           std::string& error) {
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    c->_display = OpenDisplay();
    if (c->_display == EGL_NO_DISPLAY) {
        error = "no EGL display (neither Mesa surfaceless nor the default display could be opened)";
        return nullptr;
    }
    bool es = api == GlApi::Es30;
    // Selects the API that eglCreateContext makes a context for, so it must come before that call.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        error = std::string("EGL cannot bind the ") + (es ? "OpenGL ES" : "OpenGL") + " API";
        return nullptr;
    }
    const EGLint renderable = es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
    EGLint withPbuffer[] = {EGL_SURFACE_TYPE,
                            EGL_PBUFFER_BIT,
                            EGL_RENDERABLE_TYPE,
                            renderable,
                            EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_NONE};
    EGLint anySurface[] = {EGL_RENDERABLE_TYPE, renderable, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                           EGL_BLUE_SIZE,       8,          EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    bool pbufferConfig = eglChooseConfig(c->_display, withPbuffer, &config, 1, &count) && count > 0;
    if (!pbufferConfig && !(eglChooseConfig(c->_display, anySurface, &config, 1, &count) && count > 0)) {
        error = "EGL offers no RGB8 configuration for this API";
        return nullptr;
    }
    EGLint desktopAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
    EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    c->_context = eglCreateContext(c->_display, config, EGL_NO_CONTEXT, es ? esAttribs : desktopAttribs);
    if (c->_context == EGL_NO_CONTEXT) {
        error =
            std::string("EGL cannot create an ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context";
        return nullptr;
    }
    // First tried with no surface at all, since the framebuffer object makes a default one
    // unnecessary.
    if (!eglMakeCurrent(c->_display, EGL_NO_SURFACE, EGL_NO_SURFACE, c->_context)) {
        // Without surfaceless contexts, a tiny pbuffer stands in; drawing still goes to the FBO.
        EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        // Without a pbuffer configuration the surface stays EGL_NO_SURFACE, and the test below
        // reports the failure without a second attempt.
        if (pbufferConfig) c->_surface = eglCreatePbufferSurface(c->_display, config, size);
        if (c->_surface == EGL_NO_SURFACE ||
            !eglMakeCurrent(c->_display, c->_surface, c->_surface, c->_context)) {
            error = "EGL cannot make the context current";
            return nullptr;
        }
    }
    // Has to follow eglMakeCurrent, because GL objects can only be created in a current context.
    if (!c->_framebuffer.Resize(width, height)) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return c;
}

OffscreenContext::~OffscreenContext() {
    if (_display == EGL_NO_DISPLAY) return;
    if (_context != EGL_NO_CONTEXT) {
        _framebuffer.Release(); // while its context is still current
        // EGL puts off destroying a context or surface that is still current, so both are let go
        // first.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
    }
    if (_surface != EGL_NO_SURFACE) eglDestroySurface(_display, _surface);
    // The display stays initialised: Mesa shares it between contexts and tears it down at exit.
}

// Joins renderer and version with a comma. glGetString gives null when no context is current, and
// "?" then takes its place because a std::string cannot be built from null.
std::string OffscreenContext::renderer() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + ", " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

} // namespace platform
