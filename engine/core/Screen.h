#pragma once
#include "core/EngineContext.h"

namespace engine {

/// Screen size in pixels and the render resolution (which the game may lower).
class Screen {
public:
    static int width() { return S().width; }
    static int height() { return S().height; }
    static float dpi() { return S().dpi; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { S().dpi = dpi; }
    /// The size the 3D scene is rendered at; the window shows it scaled up.
    static int renderWidth() { return S().renderWidth; }
    static int renderHeight() { return S().renderHeight; }
    static void SetRenderResolution(int width, int height);
    /// Back to the full screen size.
    static void RestoreRenderResolution() { SetRenderResolution(S().width, S().height); }

private:
    static ScreenState& S() { return EngineContext::Current().screen; }
};

} // namespace engine
