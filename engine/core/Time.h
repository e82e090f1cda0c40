#pragma once
// The engine's clock. The application advances it once per frame; everything reads it.
#include <cstdint>

namespace engine {

class Time {
public:
    /// Scaled seconds since the last frame (the fixed step inside physics steps).
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    /// Scaled game time since start-up.
    static float time() { return static_cast<float>(_time); }
    static double timeAsDouble() { return _time; }
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    static double unscaledTimeAsDouble() { return _unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(_realtime); }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds);
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float scale);
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static uint64_t frameCount() { return _frameCount; }
    static bool inFixedTimeStep() { return _inFixedStep; }

    /// Starts a new frame: `realDelta` seconds of real time have passed since the last one.
    static void BeginFrame(float realDelta);
    static void SetInFixedTimeStep(bool inside) { _inFixedStep = inside; }
    /// Back to start-up values (tests start from a known clock).
    static void Reset();

private:
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _realtime = 0.0;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline float _timeScale = 1.0f;
    static inline int _targetFrameRate = -1;
    static inline uint64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

} // namespace engine
