#pragma once
// Checks of collider settings: bad values are reported once per shape build, naming the
// object, and replaced by the nearest usable value.
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Vec3.h"

#include <cmath>
#include <string>

namespace engine::physics {

inline float CheckedPositive(const SceneObject& o, const char* collider, const char* field, float value) {
    if (value >= 0.0f) return value;
    Log::Error(std::string("[Physics] ") + o.Path() + ": " + collider + " " + field + " " +
               std::to_string(value) + " is negative; using its size");
    return -value;
}

/// Whether every edge of `size` is finite and not zero; otherwise reports it, with what follows,
/// and returns false.
inline bool SolidExtents(const SceneObject& o, const char* collider, const char* what, Vec3 size,
                         const char* consequence) {
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = ok && std::isfinite(size[i]) && size[i] != 0.0f;
    if (ok) return true;
    Log::Error(std::string("[Physics] ") + o.Path() + ": " + collider + " " + what + " (" +
               std::to_string(size.x) + ", " + std::to_string(size.y) + ", " + std::to_string(size.z) +
               ") has an edge that is zero or not finite; " + consequence);
    return false;
}

} // namespace engine::physics
