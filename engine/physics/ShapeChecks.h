#pragma once
// Checks of collider settings: bad values are reported once per shape build, naming the
// object, and replaced by the nearest usable value.
#include "core/Log.h"
#include "core/SceneObject.h"

#include <string>

namespace engine::physics {

inline float CheckedPositive(const SceneObject& o, const char* collider, const char* field, float value) {
    if (value >= 0.0f) return value;
    Log::Error(std::string("[Physics] ") + o.Path() + ": " + collider + " " + field + " " +
               std::to_string(value) + " is negative; using its size");
    return -value;
}

} // namespace engine::physics
