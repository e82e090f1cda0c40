#pragma once

namespace engine {

/// Screen size in pixels and the render resolution (which the game may lower).
class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { _dpi = dpi; }
    /// The size the 3D scene is rendered at; the window shows it scaled up.
    static int renderWidth() { return _renderWidth; }
    static int renderHeight() { return _renderHeight; }
    static void SetRenderResolution(int width, int height);
    /// Back to the full screen size.
    static void RestoreRenderResolution() { SetRenderResolution(_width, _height); }

private:
    static inline int _width = 1080;
    static inline int _height = 1920;
    static inline int _renderWidth = 1080;
    static inline int _renderHeight = 1920;
    static inline float _dpi = 160.0f;
};

} // namespace engine
