// Queries: ray casts and box overlaps against the world, after pushing what code moved.
#include "PhysicsWorld.h"
#include "WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

bool WorldImpl::QueryAccepts(const btBroadphaseProxy* proxy, uint32_t layerMask) {
    if (!(uint32_t(proxy->m_collisionFilterGroup) & layerMask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* p = static_cast<const Proxy*>(o->getUserPointer());
    if (!p) return false;
    if (p->single) return Physics::queriesHitTriggers() || !p->single->collider->isTrigger();
    return p->compoundOf && !p->compoundOf->solids.empty();
}

} // namespace engine::physics

namespace engine {

using namespace physics;

namespace {

/// Confines the broadphase's ray and box tests to the groups a query's layer mask accepts (a
/// proxy's group is its layer's bit, which QueryAccepts tests first), for one query.
struct QueryGroupsScope {
    QueryGroupsScope(LayeredBroadphase& b, uint32_t layerMask) : broadphase(b) {
        broadphase.SetQueryGroups(int(layerMask));
    }
    ~QueryGroupsScope() { broadphase.SetQueryGroups(-1); }
    QueryGroupsScope(const QueryGroupsScope&) = delete;
    QueryGroupsScope& operator=(const QueryGroupsScope&) = delete;
    LayeredBroadphase& broadphase;
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return WorldImpl::QueryAccepts(proxy, layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= m_closestHitFraction)
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t layerMask;
    int triangle = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* query, Collider** out, int cap, uint32_t mask)
        : self(query), results(out), capacity(cap), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return count < capacity && WorldImpl::QueryAccepts(proxy, layerMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f || count >= capacity) return 0;
        bool firstIsQuery = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsQuery ? index1 : index0;
        ColliderEntry* e = WorldImpl::Resolve(static_cast<const Proxy*>(other->getUserPointer()), index);
        if (!e) return 0;
        if (!Physics::queriesHitTriggers() && e->collider->isTrigger()) return 0;
        for (int i = 0; i < count; ++i)
            if (results[i] == e->collider) return 0;
        results[count++] = e->collider;
        return 0;
    }
    const btCollisionObject* self;
    Collider** results;
    int capacity;
    uint32_t layerMask;
    int count = 0;
};

} // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RayHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RayHit{};
    if (!(maxDistance > 0.0f)) return false;
    float length = std::min(maxDistance, Physics::MaxRayDistance);
    Vec3 dir = ray.direction.Normalized();
    if (dir == Vec3::Zero()) return false;
    _impl->Sync();
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
    RayCallback cb(from, to, layerMask);
    {
        QueryGroupsScope groups(_impl->broadphase, layerMask);
        _impl->world.rayTest(from, to, cb);
    }
    if (!cb.hasHit()) return false;
    auto* p = static_cast<const Proxy*>(cb.m_collisionObject->getUserPointer());
    int index = p && p->single ? -1 : cb.triangle;
    ColliderEntry* e = WorldImpl::Resolve(p, index);
    if (!e) return false;
    hit.collider = e->collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * length;
    if (p && p->single) hit.textureCoord = e->collider->TextureCoordAt(cb.triangle, hit.point);
    return true;
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, Collider** results, int capacity,
                             uint32_t layerMask) {
    if (!results || capacity <= 0) return 0;
    _impl->Sync();
    Vec3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    btBoxShape box(ToBt(h));
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(ToBt(center, rotation.Normalized()));
    OverlapCallback cb(&query, results, capacity, layerMask);
    QueryGroupsScope groups(_impl->broadphase, layerMask);
    _impl->world.contactTest(&query, cb);
    return cb.count;
}

} // namespace engine
