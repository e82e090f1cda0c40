#include "Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    bool full = _renderWidth == _width && _renderHeight == _height;
    _width = std::max(1, width);
    _height = std::max(1, height);
    if (full)
        RestoreRenderResolution();
    else
        SetRenderResolution(_renderWidth, _renderHeight);
}

void Screen::SetRenderResolution(int width, int height) {
    _renderWidth = std::clamp(width, 1, _width);
    _renderHeight = std::clamp(height, 1, _height);
}

} // namespace engine
