/*
 * Builds model and view matrices with column vectors, so the rightmost factor applies first:
 * scale, then rotation, then translation.
 */
#include "RenderMath.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    // glm's quaternion constructor takes w first.
    glm::mat4 r = glm::mat4_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(position)) * r;
    return glm::scale(m, ToGlm(scale));
}

glm::mat4 LocalToWorldMatrix(const Transform& t) {
    glm::mat4 local = TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? LocalToWorldMatrix(*t.parent()) * local : local;
}

glm::mat4 WorldToViewMatrix(const Transform& t) {
    glm::mat4 eye = TRS(t.position(), t.rotation(), Vec3::One());
    // A point 5 ahead of the eye ends at z = −5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(eye);
}

} // namespace engine
