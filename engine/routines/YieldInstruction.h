#pragma once
// What a routine can yield besides nothing (next frame) and another routine.
#include <functional>

namespace engine {

/// Resume after N seconds of scaled game time.
struct WaitForSeconds {
    float seconds = 0.0f;
};

/// Resume after N seconds of unscaled real time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};

/// Resume in the first frame in which the condition is true (polled once per frame).
struct WaitUntil {
    std::function<bool()> condition;
};

/// Resume in the first frame in which the condition is false (polled once per frame).
struct WaitWhile {
    std::function<bool()> condition;
};

} // namespace engine
