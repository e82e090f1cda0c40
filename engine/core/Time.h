#pragma once
// The engine's clock. The application advances it once per frame; everything reads it. The
// values live in the current EngineContext.
#include "EngineContext.h"

#include <cstdint>

namespace engine {

class Time {
public:
    /// Scaled seconds since the last frame (the fixed step inside physics steps).
    static float deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    /// Scaled game time since start-up.
    static float time() { return static_cast<float>(S().time); }
    static double timeAsDouble() { return S().time; }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static double unscaledTimeAsDouble() { return S().unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(S().realtime); }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime() { return S().maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds);
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float scale);
    static int targetFrameRate() { return S().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
    static uint64_t frameCount() { return S().frameCount; }
    static bool inFixedTimeStep() { return S().inFixedStep; }

    /// Starts a new frame: `realDelta` seconds of real time have passed since the last one.
    static void BeginFrame(float realDelta);
    static void SetInFixedTimeStep(bool inside) { S().inFixedStep = inside; }

private:
    static TimeState& S() { return EngineContext::Current().time; }
};

} // namespace engine
