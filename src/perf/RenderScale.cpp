#include "perf/RenderScale.h"

#include "core/Screen.h"

#include <algorithm>
#include <cmath>

namespace game {

RenderScale::RenderScale(float scale) {
    _scale = scale > 0.0f && scale <= 1.0f ? std::max(scale, 0.1f) : 1.0f;
}

void RenderScale::Restart() {
    _screenWidth = engine::Screen::width();
    _screenHeight = engine::Screen::height();
    engine::Screen::SetRenderResolution(
        static_cast<int>(std::lround(_scale * static_cast<float>(_screenWidth))),
        static_cast<int>(std::lround(_scale * static_cast<float>(_screenHeight))));
    // The watcher keeps the aspect and the floor of the size it is created at.
    _watcher.emplace();
    _settle = SettleFrames;
    _watching = true;
}

void RenderScale::Update() {
    if (!_watcher || engine::Screen::width() != _screenWidth || engine::Screen::height() != _screenHeight) {
        Restart();
        return;
    }
    if (!_watching) return;
    if (_settle > 0) {
        if (--_settle == 0) {
            _windowWidth = engine::Screen::renderWidth();
            _windowHeight = engine::Screen::renderHeight();
            _watcher->PrepareSetResolution(WindowFrames);
        }
        return;
    }
    _watcher->Update();
    if (_watcher->setResolutionFrameTimer() > 0) return;
    // The window has ended: another while it lowered the resolution, since the frames at the
    // new size may still be slow; none once they are fast enough or the floor is reached.
    const int w = engine::Screen::renderWidth(), h = engine::Screen::renderHeight();
    _watching = w != _windowWidth || h != _windowHeight;
    _windowWidth = w;
    _windowHeight = h;
    if (_watching) _watcher->PrepareSetResolution(WindowFrames);
}

} // namespace game
