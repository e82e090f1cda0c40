#pragma once
// The scene's physics world (Scene::System<PhysicsWorld>()), on Bullet. Each physics step:
// apply the settings, push transforms that code moved (kinematic bodies, static colliders,
// triggers riding on bodies), simulate one fixed step, write dynamic bodies' poses back to their
// transforms, then report contact events.
//
// Contact events, per pair of colliders:
// - colliders of one body never report each other; a pair reports only when at least one
//   side belongs to a body; layers the collision matrix separates never meet;
// - trigger events when either side is a trigger, collision events between two solids;
// - enter in the first step the pair touches, stay in every later step while it touches,
//   exit in the first step it no longer does (a pair whose collider was disabled or destroyed
//   ends without an exit);
// - each event goes to the components of both colliders' objects, and of their bodies'
//   objects when those differ, carrying the other collider; events arrive after the step that
//   produced them and before the next step's FixedUpdate hooks. Callbacks may destroy or
//   disable anything: events for colliders gone by then are skipped.
#include "RayHit.h"
#include "core/Quat.h"
#include "core/Ray.h"
#include "core/SceneSystem.h"
#include "core/SystemOrder.h"
#include "core/Vec3.h"

#include <cstdint>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;

namespace physics {
struct WorldImpl;
}

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    static constexpr int Order = SystemOrder::Physics;

    void FixedStep(float fixedDeltaTime) override;

    /// Pushes transforms moved by code to the simulation now (queries and steps do it).
    void SyncTransforms();
    bool Raycast(const Ray& ray, RayHit& hit, float maxDistance, uint32_t layerMask);
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, Collider** results, int capacity,
                   uint32_t layerMask);

    size_t bodyCount() const;
    size_t colliderCount() const;
    /// Collider pairs touching after the last step.
    size_t touchingPairCount() const;
    /// The deepest leaf of the broadphase's trees (the root is 0). Walks them all: for tests
    /// and benchmarks.
    int broadphaseDepth() const;

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    /// Mass, kinematic switch, drag, constraints or gravity use changed.
    void BodySettingsChanged(Rigidbody& body);
    /// Code set a kinematic body's velocity: the next step works it out from its move again.
    void KinematicVelocitySet(Rigidbody& body);

    std::unique_ptr<physics::WorldImpl> _impl;
};

} // namespace engine
