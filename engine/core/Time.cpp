/*
 * Advances the clock once per frame and keeps its settings in range; real time is capped before
 * scaling, so a long stall cannot throw game time far ahead.
 */
#include "Time.h"

#include <algorithm>

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
    S().fixedDeltaTime = std::max(seconds, 0.0001f);
}
void Time::SetMaximumDeltaTime(float seconds) {
    S().maximumDeltaTime = std::max(seconds, 0.0001f);
}
void Time::SetTimeScale(float scale) {
    S().timeScale = std::max(scale, 0.0f);
}

void Time::BeginFrame(float realDelta) {
    TimeState& s = S();
    realDelta = std::max(realDelta, 0.0f);
    s.realtime += realDelta;
    // With a cap of 0.1 and a scale of 0.5, a 2 s stall adds 2 to realtime, 0.1 to unscaledTime
    // and 0.05 to time.
    s.unscaledDeltaTime = std::min(realDelta, s.maximumDeltaTime);
    s.unscaledTime += s.unscaledDeltaTime;
    s.deltaTime = s.unscaledDeltaTime * s.timeScale;
    s.time += s.deltaTime;
    ++s.frameCount;
}

} // namespace engine
