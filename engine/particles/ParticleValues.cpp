/*
 * Picks a new particle's values by mode: a constant, a point along the emitter's cycle or a random
 * blend. Only the random mode draws from the generator, so changing a mode shifts the later draws
 * made from it.
 */
#include "ParticleValues.h"

namespace engine {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    // Keys must be in ascending time, as the first one at or after t ends the segment. With keys
    // at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
    for (size_t i = 1; i < keys.size(); ++i) {
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            return span > 0.0f ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    }
    return keys.back().color;
}

float MinMaxCurve::Evaluate(float cycle, ParticleRandom& random) const {
    switch (mode) {
    case ValueMode::Gradient:
        return min + (max - min) * Mathf::Clamp01(cycle);
    case ValueMode::RandomBetweenTwo:
        return random.Range(min, max);
    default:
        return value;
    }
}

Color MinMaxGradient::Evaluate(float cycle, ParticleRandom& random) const {
    switch (mode) {
    case ValueMode::Gradient:
        return gradient.Evaluate(cycle);
    case ValueMode::RandomBetweenTwo:
        return Color::Lerp(colorMin, colorMax, random.value());
    default:
        return color;
    }
}

} // namespace engine
