#pragma once
// The values an emitter draws for each new particle: a float or a colour that is constant,
// follows a gradient over the emitter's cycle, or is drawn at random between two.
#include "core/Color.h"
#include "render/EnumField.h"
#include "resources/FieldList.h"

#include <vector>

namespace engine {

class ParticleRandom;

enum class ValueMode { Constant, Gradient, RandomBetweenTwo };
ROLLPAINT_ENUM_NAMES(ValueMode, "Constant", "Gradient", "RandomBetweenTwo")

struct GradientKey {
    float time = 0.0f; // 0..1
    Color color = Color::White();
    static void DeclareFields(FieldList<GradientKey>& f) {
        f.Add("time", &GradientKey::time, FieldRange::NonNegative);
        f.Add("color", &GradientKey::color);
    }
};

/// Colour keys by time 0..1, blended linearly; before the first key its colour, after the
/// last key its colour. Without keys it is white.
struct Gradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
    bool empty() const { return keys.empty(); }
    static void DeclareFields(FieldList<Gradient>& f) { f.Add("keys", &Gradient::keys); }
};

/// A float: `value` when constant; `min` to `max` over the cycle (Gradient); or uniform
/// between `min` and `max`.
struct MinMaxCurve {
    ValueMode mode = ValueMode::Constant;
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : value(constant) {}
    /// The value for a particle born at `cycle` (0..1 through the emitter's duration).
    float Evaluate(float cycle, ParticleRandom& random) const;

    static void DeclareFields(FieldList<MinMaxCurve>& f) {
        f.Add("mode", &MinMaxCurve::mode);
        f.Add("value", &MinMaxCurve::value);
        f.Add("min", &MinMaxCurve::min);
        f.Add("max", &MinMaxCurve::max);
    }
};

/// A colour: `color` when constant; `gradient` over the cycle; or blended at random between
/// `colorMin` and `colorMax`.
struct MinMaxGradient {
    ValueMode mode = ValueMode::Constant;
    Color color = Color::White();
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    Gradient gradient;

    MinMaxGradient() = default;
    MinMaxGradient(Color constant) : color(constant) {}
    Color Evaluate(float cycle, ParticleRandom& random) const;

    static void DeclareFields(FieldList<MinMaxGradient>& f) {
        f.Add("mode", &MinMaxGradient::mode);
        f.Add("color", &MinMaxGradient::color);
        f.Add("colorMin", &MinMaxGradient::colorMin);
        f.Add("colorMax", &MinMaxGradient::colorMax);
        f.Add("gradient", &MinMaxGradient::gradient);
    }
};

/// Each emitter's own generator, so that effects never shift the game's random sequence.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0x9e3779b97f4a7c15ULL) : _state(seed) {}
    void Seed(uint64_t seed) { _state = seed; }
    /// Uniform in [0, 1).
    float value() {
        _state += 0x9e3779b97f4a7c15ULL;
        uint64_t z = _state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * value(); }

private:
    uint64_t _state;
};

} // namespace engine
