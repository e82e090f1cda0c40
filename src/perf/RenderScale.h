#pragma once
// The render scale of a high-density screen (the browser page's canvas): the 3D frame renders
// at a set share of the screen's size per side, and below that a FrameRateWatcher steps the
// render resolution down while frames are slow. The screen (and the UI drawn on it) keeps its
// full size. Its owner calls Update once per frame, before the frame, after the window's events
// have set the screen's size.
#include "perf/FrameRateWatcher.h"

#include <optional>

namespace game {

class RenderScale {
public:
    /// Frames measured by one window of the watcher.
    static constexpr int WindowFrames = 60;
    /// Frames left alone after the screen's size changes (a level loading, a turned phone).
    static constexpr int SettleFrames = 30;

    /// `scale` is kept within 0.1..1; anything else (a NaN, 0) means the full size.
    explicit RenderScale(float scale);

    void Update();

    float scale() const { return _scale; }
    /// Whether the watcher still measures: it stops once a window leaves the resolution as it is.
    bool watching() const { return _watching; }

private:
    void Restart();

    float _scale = 1.0f;
    int _screenWidth = 0;
    int _screenHeight = 0;
    int _settle = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    bool _watching = false;
    std::optional<FrameRateWatcher> _watcher;
};

} // namespace game
