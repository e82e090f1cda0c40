#pragma once
// The one GL header of the platform layer: libepoxy's loader on the desktop (GL 3.3 core or
// ES 3.0, chosen at run time), emscripten's GLES 3.0 (WebGL2) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

/// True on a desktop GL context, false on GLES (and WebGL2).
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

/// The current context's version as major * 10 + minor (33 for 3.3).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30; // WebGL2 is GLES 3.0
#else
    return epoxy_gl_version();
#endif
}

} // namespace platform
