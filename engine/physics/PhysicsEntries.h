#pragma once
// What the physics world keeps per collider and per body beside the Bullet objects. Only
// physics sources include it.
#include "BulletConvert.h"
#include "InPlace.h"
#include "core/SlotRegistry.h"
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

/// The broadphase box of an object the physics world moves itself (everything but dynamic
/// bodies), kept beside the entry so that a move inside it touches neither Bullet nor the tree,
/// and the object's local bounds, so that a move does not ask the shape. One cache line: the
/// sync reads all of it for every moved object.
struct LooseBox {
    Vec3 min, max;
    Vec3 lastMin; // tight box corner of the previous move: the move's length
    Vec3 localCenter, localHalf;
    bool round = false;  // a sphere: its bounds do not turn with it
    bool inTree = false; // has a proxy of the world's own (Proxy::handle); false: in Bullet's
                         // object list, or not in the world
};

/// User pointer of every Bullet collision object: which colliders it stands for.
struct Proxy {
    LooseBox loose;                      // first: the sync reads it, the others only misses,
    btBroadphaseProxy* handle = nullptr; // contacts and queries
    BodyEntry* body = nullptr;           // the body the object belongs to, nullptr when static
    ColliderEntry* single = nullptr;     // a collider's own object
    BodyEntry* compoundOf = nullptr;     // a body's solid shape: children in BodyEntry::solids
};

/// Whether world scale `now` still fits a shape built for world scale `built`.
inline bool SameScale(Vec3 now, Vec3 built) {
    return std::fabs(now.x - built.x) < 1e-6f && std::fabs(now.y - built.y) < 1e-6f &&
           std::fabs(now.z - built.z) < 1e-6f;
}

// Both entries are laid out by cache line, for the sync that visits every one of them each
// step: the first line holds what it reads first, the second the loose box, and the Bullet
// object is placed so that its pose (after its vtable pointer) starts the fourth line; what only
// set-up, misses and contacts read lies between and after. Sizes are those of a 64-bit build;
// elsewhere the lines fall differently, which costs only speed.

struct alignas(64) ColliderEntry {
    SceneObject* owner = nullptr; // the collider's object, read by every sync
    std::unique_ptr<btCollisionShape> shape;
    BodyEntry* body = nullptr;
    uint64_t version = UINT64_MAX; // transform version last pushed to Bullet
    /// A rider's pose relative to its body, and the transform versions it was taken at: while
    /// the collider's version minus the body's stays the same, only the body moved.
    uint64_t offsetVersion = UINT64_MAX;
    int layer = 0;
    uint32_t bodyScaleVersion = 0; // the body's scale version when the offset was taken
    bool offsetTurned = false;     // false: the rider is turned as its body
    bool hasObject = false;        // `object` lives (read without reading its pointer)
    Vec3 offsetOrigin;             // `offset`'s origin, for riders turned as their body
    alignas(64) Proxy proxy;       // the second line
    Collider* collider = nullptr;
    SlotHandle slot;      // in WorldImpl::colliders
    SlotHandle otherSlot; // in WorldImpl::others unless its body's sync looks after it
    /// Own collision object for static colliders, triggers and meshes; none for a solid part
    /// of a body's shape.
    InPlace<btCollisionObject> object;
    btTransform offset = btTransform::getIdentity();
    Vec3 scale; // world scale the shape was built for
    int compoundIndex = -1;
};

struct alignas(64) BodyEntry {
    SceneObject* owner = nullptr; // the body's object, read by every sync
    uint64_t version = UINT64_MAX;
    int layer = 0;
    uint32_t scaleVersion = 0; // bumped when that scale changes
    bool inWorld = false;
    bool poseRefused = false; // code moved it to a non-finite pose (reported once)
    bool unturned = false;    // no rotation at the last move: bounds need no turning
    /// Its velocity from its last move is still to be worked out by the next step.
    bool kinematicPending = false;
    bool savedUnturned = false; // the pose its kinematic velocity was last taken from had no turn
    /// Its state turned non-finite and it was stopped (reported once), until code moves it.
    bool frozen = false;
    SlotHandle dynamicSlot; // in WorldImpl::dynamics while the body is dynamic
    Vec3 scale{1, 1, 1};    // world scale at the last move
    /// While savedUnturned: the origin of the pose its kinematic velocity was last taken from
    /// (kept here rather than as Bullet's interpolation pose, a line further on).
    Vec3 savedOrigin;
    alignas(64) Proxy proxy; // the second line
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder; // stands in while the body has no solids
    InPlace<btRigidBody> body;
    std::vector<ColliderEntry*> solids;
    std::vector<ColliderEntry*> riders; // own-object colliders that move with the body
    Vec3 velocityBeforeStep;            // what collisions report as the speed of impact
    SlotHandle slot;                    // in WorldImpl::bodies
};

} // namespace engine::physics
