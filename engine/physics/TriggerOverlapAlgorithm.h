#pragma once
// Whether a trigger touches a sphere, capsule or box, worked out exactly (two core segments, a
// sphere's being a point, or a sphere against a box) instead of by Bullet's GJK search: a
// trigger only needs to know whether the shapes meet, and the crowd's body volumes (capsules)
// and the pins' sensors (spheres near decks and pins) make most of a step's narrowphase pairs.
// Capsule against box stays with Bullet. The pair's manifold
// is made and let go when Bullet's convex algorithm would make and let go of its own, so the
// dispatcher's list of manifolds, and with it the solver's order of solid contacts, stays as
// it was; it holds one point, at the shapes' closest points, while they are within the
// manifold's breaking distance. Pairs of two solids keep Bullet's algorithm.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btPersistentManifold;

namespace engine::physics {

class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~TriggerOverlapAlgorithm() override;
    TriggerOverlapAlgorithm(const TriggerOverlapAlgorithm&) = delete;
    TriggerOverlapAlgorithm& operator=(const TriggerOverlapAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Distance between the surfaces of two shapes given as core segments [a0, a1] and
    /// [b0, b1] with radii (negative where they overlap); `onA` and `onB` get the closest
    /// points of the cores.
    static btScalar SegmentDistance(const btVector3& a0, const btVector3& a1, btScalar ra,
                                    const btVector3& b0, const btVector3& b1, btScalar rb, btVector3& onA,
                                    btVector3& onB);

    /// Makes trigger pairs use this algorithm and solid pairs the configuration's (Bullet's own).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionConfiguration* config = nullptr; // whose algorithms solid pairs keep
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };
    /// Registers `func` for sphere against capsule or box and capsule against capsule, either
    /// way round; solid pairs keep the configuration's algorithms.
    static void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                         CreateFunc& func);

private:
    btPersistentManifold* _manifold = nullptr;
};

} // namespace engine::physics
