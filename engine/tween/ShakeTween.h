#pragma once
// Shakes a transform's local position about where it stood when the shake began: it jumps
// between `vibrato` × duration random points (at least one) and comes back to the start at the
// end. Each point lies within the box ±strength (per axis, in the parent's space); each new
// direction turns away from the reverse of the last by up to `randomness` degrees about each
// axis, so the motion swings back and forth. With fade-out the swing shrinks linearly to zero.
#include "Tween.h"
#include "core/Vec3.h"

namespace engine {

class Transform;

struct ShakeSettings {
    float duration = 0.25f;
    Vec3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
};

/// The path of one shake: offset from the start position at linear progress t in 0..1.
class ShakePath {
public:
    /// Draws the path's points from the engine's random generator.
    explicit ShakePath(const ShakeSettings& settings);
    Vec3 OffsetAt(float t) const;
    int pointCount() const { return static_cast<int>(_points.size()); }

private:
    std::vector<Vec3> _points; // offsets at progress i / (count − 1): the first and last are zero
};

struct ShakeTween {
    /// Shakes `target` on its scene; the shake stops silently when the target is destroyed.
    /// Killing it with `complete` puts the target back at its start position.
    static TweenHandle ShakePosition(Transform& target, const ShakeSettings& settings);
};

} // namespace engine
