#pragma once
// Bounds a configured number must lie in. Content is edited by hand, so a value that would
// poison the world (an infinite scale, a mass of 0, a box of no size) is refused as it loads,
// naming the field, instead of being clamped quietly later.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

/// No number read from content exceeds this magnitude, whatever its field.
inline constexpr float MaxContentMagnitude = 1e6f;

struct FieldRange {
    float min = -MaxContentMagnitude;
    float max = MaxContentMagnitude;

    constexpr bool Contains(float v) const { return v >= min && v <= max; }
    std::string Describe() const;

    static const FieldRange Any;         // every number, bounded only by MaxContentMagnitude
    static const FieldRange Coordinate;  // positions and offsets in metres
    static const FieldRange Extent;      // sizes, radii and heights of shapes: more than 0
    static const FieldRange ScaleFactor; // a transform's scale per axis
    static const FieldRange Mass;        // kilograms, more than 0
    static const FieldRange NonNegative; // drags, widths, intensities, durations
    static const FieldRange Duration;    // seconds (a clip's length; its own check refuses 0)
    static const FieldRange Speed;       // a playback speed factor
};

inline constexpr FieldRange FieldRange::Any{-MaxContentMagnitude, MaxContentMagnitude};
inline constexpr FieldRange FieldRange::Coordinate{-1e5f, 1e5f};
inline constexpr FieldRange FieldRange::Extent{1e-4f, 1e4f};
inline constexpr FieldRange FieldRange::ScaleFactor{-1e4f, 1e4f};
inline constexpr FieldRange FieldRange::Mass{1e-3f, 1e6f};
inline constexpr FieldRange FieldRange::NonNegative{0.0f, MaxContentMagnitude};
inline constexpr FieldRange FieldRange::Duration{0.0f, 1e4f};
inline constexpr FieldRange FieldRange::Speed{0.0f, 100.0f};

/// Reads a JSON number as a float: false when it is not finite once narrowed (1e308 is a
/// finite double but an infinite float) or exceeds MaxContentMagnitude.
bool ReadContentFloat(const nlohmann::json& j, float& out);

/// Checks every number in `j` (a number, or arrays of them at any depth) against `range`
/// after narrowing it to float. Other values pass: their codec reports a wrong type.
bool CheckRange(const nlohmann::json& j, const FieldRange& range, std::string& err);

} // namespace engine
