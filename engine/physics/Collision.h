#pragma once
// What a collision event tells each side about the other.
#include "core/Vec3.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point;
    /// Points from the other collider towards this one: the way this side is pushed.
    Vec3 normal;
    /// Negative while the colliders overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// Passed to OnCollisionEnter/Stay/Exit of the components on one side. Pointers stay valid
/// until the end of the frame; an exit carries no contact points.
struct Collision {
    /// The other side's collider.
    Collider* collider = nullptr;
    /// The other side's body, or nullptr for a collider without one.
    Rigidbody* rigidbody = nullptr;
    /// Velocity of this side minus velocity of the other side, at the bodies' origins; for a
    /// dynamic body, its velocity before the step that produced the contact (the impact speed).
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    /// The other collider's transform.
    Transform& transform() const;
};

} // namespace engine
