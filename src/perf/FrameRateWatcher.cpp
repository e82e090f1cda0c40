#include "perf/FrameRateWatcher.h"

#include "core/Log.h"
#include "core/Screen.h"
#include "core/Time.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game {

namespace {
float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(static_cast<double>(v)));
}
} // namespace

FrameRateWatcher::FrameRateWatcher()
    : _originalWidth(engine::Screen::renderWidth()), _originalHeight(engine::Screen::renderHeight()) {}

void FrameRateWatcher::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // The old value's weight is exp(-3 * dt), so smoothing follows elapsed time, not the number of
    // frames: a 1/60 s frame counts for about 5 %, a 1 s frame for about 95 %.
    _frameTime = Lerp(dt, _frameTime, std::exp((dt * -frameTimeK) * 60.0f));
    const float g = engine::Time::deltaTime();
    _clampedFrameTime = Lerp(g, _clampedFrameTime, std::exp((g * -frameTimeK) * 60.0f));
    if (_setResolutionFrameTimer >= 1) UpdateSetResolution(dt);
}

void FrameRateWatcher::PrepareSetResolution(int autoExecutionFrameTimer) {
    _logDeltaTimeSum = 0.0f;
    _deltaTimeFrames = 0.0f;
    _setResolutionFrameTimer = autoExecutionFrameTimer;
}

void FrameRateWatcher::UpdateSetResolution(float dt) {
    // Adding logarithms makes exp(sum / count) the geometric mean, which a single stall moves
    // less: 0.01 s and 0.04 s give 0.02 s, not 0.025 s.
    _logDeltaTimeSum += std::log(dt);
    _deltaTimeFrames += 1.0f;
    _setResolutionFrameTimer -= 1;
    if (_setResolutionFrameTimer <= 0) ExecuteSetResolution();
}

void FrameRateWatcher::ExecuteSetResolution() {
    // Too few frames decide nothing and leave the window as it is, so an early call does not cut
    // it short.
    if (_deltaTimeFrames < 20.0f) return;
    const int w = engine::Screen::renderWidth(), h = engine::Screen::renderHeight();
    if (w <= minimumSize || h <= minimumSize) return;
    const float avgDt = std::exp(_logDeltaTimeSum / _deltaTimeFrames);
    engine::Log::Info(fmt::format("ExecuteSetResolution: avgDt={:.3f} frames={}", avgDt, _deltaTimeFrames));
    if (avgDt >= 0.025f) {
        const float aspect = static_cast<float>(std::max(_originalWidth, _originalHeight)) /
                             static_cast<float>(std::min(_originalWidth, _originalHeight));
        const int minPixels = CeilToInt(aspect * static_cast<float>(minimumSize * minimumSize));
        const int pixels = w * h;
        // The larger ratio wins, which keeps the pixel floor. From 1080 x 1920 at a mean of 1/30
        // s, the ratios are 0.5 and 0.16, so half the pixels stay.
        const float scale =
            std::max(0.016666668f / avgDt, static_cast<float>(minPixels) / static_cast<float>(pixels));
        if (scale < 1.0f) {
            // The scale is for the pixel count, so each side takes its square root: 0.5 gives
            // about 0.707, and 1080 x 1920 becomes 764 x 1358.
            const float s = std::sqrt(scale);
            const int newW = CeilToInt(s * static_cast<float>(w));
            const int newH = CeilToInt(s * static_cast<float>(h));
            if (newW != w || newH != h) {
                engine::Log::Info(fmt::format("\t{}x{} -> {}x{}", w, h, newW, newH));
                SetResolution(newW, newH);
            }
        }
    }
    _logDeltaTimeSum = 0.0f;
    _deltaTimeFrames = 0.0f;
    _setResolutionFrameTimer = 0;
}

// Works from the recorded size, so repeated calls agree: 1170 x 2532 gives 432 x 935.
void FrameRateWatcher::SetMinimumResolution() {
    // Rounded up in whole numbers: the quotient is exact.
    if (_originalWidth < _originalHeight)
        SetResolution(minimumSize, (_originalHeight * minimumSize + _originalWidth - 1) / _originalWidth);
    else
        SetResolution((_originalWidth * minimumSize + _originalHeight - 1) / _originalHeight, minimumSize);
}

void FrameRateWatcher::RestoreResolution() {
    SetResolution(_originalWidth, _originalHeight);
}

void FrameRateWatcher::SetResolution(int width, int height) {
    // The window stays full screen; only what the scene renders at changes.
    engine::Screen::SetRenderResolution(width, height);
}

} // namespace game
