#pragma once
// The engine's seedable random number generator. Integer ranges include both ends, and so
// do float ranges. The sequence for a seed is the same on every platform.
#include "EngineContext.h"

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Uniform integer in [min, max], both ends included (arguments in either order).
    static int Range(int min, int max);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform float in [0, 1], both ends included.
    static float value();
    /// Number of draws since the last InitState (tests check that nothing was drawn).
    static uint64_t drawCount() { return EngineContext::Current().random.draws; }

private:
    static uint64_t Next();
};

} // namespace engine
