// The physics world's public face: set-up and tear-down, and the order of one fixed step. The
// work lies in the topic files named in WorldImpl.h.
#include "PhysicsWorld.h"

#include "WorldImpl.h"

#include <algorithm>

namespace engine {

using namespace physics;

Transform& Collision::transform() const {
    return collider->transform();
}

WorldImpl::WorldImpl() {
    ReserveContacts(0);
    receivers.reserve(16);
    CompoundAlgorithm::Register(dispatcher, compoundPairs, swappedCompoundPairs);
    CompoundPairAlgorithm::Register(dispatcher, compoundCompoundPairs);
    TriggerOverlapAlgorithm::Register(dispatcher, config, triggerPairs);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Objects are added with the filters of the matrix as it stands now.
    matrixVersion = Physics::matrixVersion();
}

void WorldImpl::ReserveContacts(size_t colliderCount) {
    // Room for a busy step from the start, so that the first contacts do not allocate; then, as
    // colliders arrive (a level's load), a pair and a few points for each of them, and Bullet's
    // manifold list room for as many pairs.
    constexpr size_t MinPairs = 128, PointsPerPair = 4;
    const size_t want = std::max(MinPairs, colliderCount);
    if (pairs.capacity() >= want) return;
    const size_t Pairs = 2 * want, Points = PointsPerPair * Pairs;
    points.reserve(Points);
    contactPool.reserve(Points);
    collision.contacts.reserve(Points / 8);
    runs.reserve(Points);
    touches.reserve(Pairs);
    touchPlaces.Reserve(Pairs);
    pairPlaces.Reserve(Pairs);
    pairs.reserve(Pairs);
    nextPairs.reserve(Pairs);
    events.reserve(2 * Pairs);
    dispatcher.Reserve(int(Pairs));
}

// ---- the world's public face ----

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), _impl(std::make_unique<WorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered (a world torn down before its scene's objects) let go.
    for (ColliderEntry* c : _impl->colliders) {
        _impl->Detach(*c);
        c->collider->_entry = nullptr;
        c->collider->_world = nullptr;
        _impl->colliderArena.Destroy(c);
    }
    _impl->colliders.Clear();
    for (BodyEntry* b : _impl->bodies) {
        _impl->RemoveBodyFromWorld(*b);
        b->rb->_entry = nullptr;
        b->rb->_world = nullptr;
        _impl->bodyArena.Destroy(b);
    }
    _impl->bodies.Clear();
}

size_t PhysicsWorld::bodyCount() const {
    return _impl->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return _impl->colliders.size();
}
size_t PhysicsWorld::touchingPairCount() const {
    return _impl->pairs.size();
}

int PhysicsWorld::broadphaseDepth() const {
    return _impl->broadphase.deepestLeaf();
}

void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}

void PhysicsWorld::FixedStep(float dt) {
    _impl->Sync(dt);
    _impl->ApplyBodySettings(dt);
    _impl->world.stepSimulation(dt, 0, dt);
    _impl->WriteBack();
    _impl->CollectTouches();
    _impl->BuildEvents();
    _impl->Dispatch();
}

} // namespace engine
