#include "Time.h"

#include <algorithm>

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    _fixedDeltaTime = std::max(seconds, 0.0001f);
}
void Time::SetMaximumDeltaTime(float seconds) {
    _maximumDeltaTime = std::max(seconds, 0.0001f);
}
void Time::SetTimeScale(float scale) {
    _timeScale = std::max(scale, 0.0f);
}

void Time::BeginFrame(float realDelta) {
    realDelta = std::max(realDelta, 0.0f);
    _realtime += realDelta;
    _unscaledDeltaTime = std::min(realDelta, _maximumDeltaTime);
    _unscaledTime += _unscaledDeltaTime;
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = 0.0f;
    _time = _unscaledTime = _realtime = 0.0;
    _fixedDeltaTime = 0.02f;
    _maximumDeltaTime = 1.0f / 3.0f;
    _timeScale = 1.0f;
    _targetFrameRate = -1;
    _frameCount = 0;
    _inFixedStep = false;
}

} // namespace engine
