#pragma once
#include "Vec3.h"

namespace engine {

/// A half-line from an origin along a unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction;

    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
