#include "Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    ScreenState& s = S();
    bool full = s.renderWidth == s.width && s.renderHeight == s.height;
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    if (full)
        RestoreRenderResolution();
    else
        SetRenderResolution(s.renderWidth, s.renderHeight);
}

void Screen::SetRenderResolution(int width, int height) {
    ScreenState& s = S();
    s.renderWidth = std::clamp(width, 1, s.width);
    s.renderHeight = std::clamp(height, 1, s.height);
}

} // namespace engine
