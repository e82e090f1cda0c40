#include "TriggerOverlapAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

namespace engine::physics {

// Room in the dispatcher's algorithm pool, whose blocks fit Bullet's largest algorithm.
static_assert(sizeof(TriggerOverlapAlgorithm) <= sizeof(btConvexConvexAlgorithm));

namespace {

/// A sphere or capsule as its core segment and radius, in world space.
struct TriggerOverlapCore {
    btVector3 a, b;
    btScalar radius;
};

TriggerOverlapCore CoreOf(const btCollisionObjectWrapper* w) {
    const btTransform& t = w->getWorldTransform();
    const btCollisionShape* shape = w->getCollisionShape();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius()};
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    const btVector3 half = t.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    return {t.getOrigin() - half, t.getOrigin() + half, capsule->getRadius()};
}

/// Distance from a sphere to a box's surface (negative inside, by the shallower face); `onBox`
/// gets the box's nearest surface point and `normal` points from the box to the sphere.
btScalar SphereBoxDistance(const btVector3& centre, btScalar radius, const btCollisionObjectWrapper* boxWrap,
                           btVector3& onBox, btVector3& normal) {
    const btTransform& t = boxWrap->getWorldTransform();
    const btVector3 half =
        static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
    const btVector3 local = t.invXform(centre);
    btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                      btClamped(local.z(), -half.z(), half.z()));
    btVector3 away = local - nearest;
    const btScalar outside = away.length();
    btScalar distance;
    if (outside > SIMD_EPSILON) {
        away /= outside;
        distance = outside - radius;
    } else {
        // The centre inside: out through the nearest face.
        int axis = 0;
        btScalar depth = half.x() - btFabs(local.x());
        for (int k = 1; k < 3; ++k)
            if (half[k] - btFabs(local[k]) < depth) {
                depth = half[k] - btFabs(local[k]);
                axis = k;
            }
        away.setZero();
        away[axis] = local[axis] < 0 ? -1 : 1;
        nearest[axis] = away[axis] * half[axis];
        distance = -depth - radius;
    }
    onBox = t(nearest);
    normal = t.getBasis() * away;
    return distance;
}

bool IsTriggerPair(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
    return !body0->getCollisionObject()->hasContactResponse() ||
           !body1->getCollisionObject()->hasContactResponse();
}

} // namespace

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (_manifold) manifolds.push_back(_manifold);
}

btScalar TriggerOverlapAlgorithm::SegmentDistance(const btVector3& a0, const btVector3& a1, btScalar ra,
                                                  const btVector3& b0, const btVector3& b1, btScalar rb,
                                                  btVector3& onA, btVector3& onB) {
    // Closest points of two segments: s along a, t along b, each clamped to [0, 1].
    constexpr btScalar Tiny = btScalar(1e-12);
    const btVector3 da = a1 - a0, db = b1 - b0, r = a0 - b0;
    const btScalar aa = da.dot(da), bb = db.dot(db), f = db.dot(r);
    btScalar s = 0, t = 0;
    if (aa <= Tiny) {
        if (bb > Tiny) t = btClamped(f / bb, btScalar(0), btScalar(1));
    } else {
        const btScalar c = da.dot(r);
        if (bb <= Tiny) {
            s = btClamped(-c / aa, btScalar(0), btScalar(1));
        } else {
            const btScalar ab = da.dot(db), denom = aa * bb - ab * ab;
            s = denom > Tiny * aa * bb ? btClamped((ab * f - c * bb) / denom, btScalar(0), btScalar(1)) : 0;
            t = (ab * s + f) / bb;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / aa, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((ab - c) / aa, btScalar(0), btScalar(1));
            }
        }
    }
    onA = a0 + da * s;
    onB = b0 + db * t;
    return (onA - onB).length() - ra - rb;
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                               btManifoldResult* out) {
    // Made on the first pass, as Bullet's convex algorithm makes its manifold.
    if (!_manifold)
        _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    out->setPersistentManifold(_manifold);
    _manifold->clearManifold();
    const int type0 = body0->getCollisionShape()->getShapeType(),
              type1 = body1->getCollisionShape()->getShapeType();
    if (type0 == BOX_SHAPE_PROXYTYPE || type1 == BOX_SHAPE_PROXYTYPE) {
        // A sphere and a box: the normal points from b to a.
        const bool boxFirst = type0 == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* sphere = boxFirst ? body1 : body0;
        const btScalar radius = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
        btVector3 onBox, normal;
        const btScalar distance = SphereBoxDistance(sphere->getWorldTransform().getOrigin(), radius,
                                                    boxFirst ? body0 : body1, onBox, normal);
        if (distance > _manifold->getContactBreakingThreshold()) return;
        if (boxFirst)
            out->addContactPoint(-normal, onBox + normal * distance, distance);
        else
            out->addContactPoint(normal, onBox, distance);
        return;
    }
    const TriggerOverlapCore a = CoreOf(body0), b = CoreOf(body1);
    btVector3 onA, onB;
    const btScalar distance = SegmentDistance(a.a, a.b, a.radius, b.a, b.b, b.radius, onA, onB);
    if (distance > _manifold->getContactBreakingThreshold()) return;
    // The normal points from b to a; cores on one another (a person inside another's axis)
    // meet along up.
    btVector3 normal = onA - onB;
    const btScalar length = normal.length();
    normal = length > SIMD_EPSILON ? normal / length : btVector3(0, 1, 0);
    out->addContactPoint(normal, onB + normal * b.radius, distance);
}

btCollisionAlgorithm*
TriggerOverlapAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                              const btCollisionObjectWrapper* body0,
                                                              const btCollisionObjectWrapper* body1) {
    if (!IsTriggerPair(body0, body1))
        return config
            ->getCollisionAlgorithmCreateFunc(body0->getCollisionShape()->getShapeType(),
                                              body1->getCollisionShape()->getShapeType())
            ->CreateCollisionAlgorithm(ci, body0, body1);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (memory) TriggerOverlapAlgorithm(ci, body0, body1);
}

void TriggerOverlapAlgorithm::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                                       CreateFunc& func) {
    func.config = &config;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &func);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &func);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &func);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &func);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &func);
}

} // namespace engine::physics
