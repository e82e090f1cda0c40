#pragma once
// Matrices for drawing, from the engine's transforms. The world is left-handed (x right,
// y up, z forward); view space flips z so that GL-style projections apply.
#include "core/Quat.h"
#include "core/Transform.h"
#include "core/Vec3.h"

#include <glm/glm.hpp>

namespace engine {

glm::mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
/// Local-to-world matrix through the parent chain (non-uniform scales included).
glm::mat4 LocalToWorldMatrix(const Transform& t);
/// World to view space for an eye at `t` looking along its forward (its scale ignored).
glm::mat4 WorldToViewMatrix(const Transform& t);
inline Vec3 ToVec3(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(Vec3 v) {
    return {v.x, v.y, v.z};
}

} // namespace engine
