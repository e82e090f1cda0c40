#include "Random.h"

#include <utility>

namespace engine {

void Random::InitState(uint64_t seed) {
    RandomState& r = EngineContext::Current().random;
    r.state = seed ^ 0x9E3779B97F4A7C15ULL;
    r.draws = 0;
}

// splitmix64: small, fast, and fully specified, so seeded runs repeat exactly everywhere.
uint64_t Random::Next() {
    RandomState& r = EngineContext::Current().random;
    ++r.draws;
    uint64_t z = (r.state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::Range(int min, int max) {
    if (min > max) std::swap(min, max);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Rejection keeps the draw uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do
        r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 gives [0, 1] with both ends reachable.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

} // namespace engine
