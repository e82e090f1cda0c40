#pragma once
// What the physics world keeps per collider and per body beside the Bullet objects. Only
// physics sources include it.
#include "BulletConvert.h"
#include "core/Vec3.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class SceneObject;
} // namespace engine

namespace engine::physics {

struct BodyEntry;
struct ColliderEntry;

/// User pointer of every Bullet collision object: which colliders it stands for.
struct Proxy {
    BodyEntry* body = nullptr;       // the body the object belongs to, nullptr when static
    ColliderEntry* single = nullptr; // a collider's own object
    BodyEntry* compoundOf = nullptr; // a body's solid shape: children in BodyEntry::solids
};

/// Whether world scale `now` still fits a shape built for world scale `built`.
inline bool SameScale(Vec3 now, Vec3 built) {
    return std::fabs(now.x - built.x) < 1e-6f && std::fabs(now.y - built.y) < 1e-6f &&
           std::fabs(now.z - built.z) < 1e-6f;
}

struct ColliderEntry {
    Collider* collider = nullptr;
    SceneObject* owner = nullptr; // the collider's object, read by every sync
    BodyEntry* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    /// Own collision object for static colliders, triggers and meshes; nullptr for a solid
    /// part of a body's shape.
    std::unique_ptr<btCollisionObject> object;
    Proxy proxy;
    uint64_t version = UINT64_MAX; // transform version last pushed to Bullet
    Vec3 scale;                    // world scale the shape was built for
    int layer = 0;
    int compoundIndex = -1;
    size_t index = 0; // in WorldImpl::colliders
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    SceneObject* owner = nullptr; // the body's object, read by every sync
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder; // stands in while the body has no solids
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids;
    std::vector<ColliderEntry*> riders; // own-object colliders that move with the body
    Proxy proxy;
    uint64_t version = UINT64_MAX;
    Vec3 velocityBeforeStep; // what collisions report as the speed of impact
    int layer = 0;
    bool inWorld = false;
    size_t index = 0; // in WorldImpl::bodies
};

} // namespace engine::physics
