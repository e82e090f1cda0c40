#pragma once
// Contacts between a body's compound shape and a shape that is not a compound, without heap
// memory: Bullet's own compound algorithm allocates its list of child algorithms and its
// manifold list whenever such a pair starts (a body's trigger meeting a pin, a ball meeting a
// body of several solids), and frees them when the pair ends. This one keeps both inside
// itself (up to InlineChildren children; a larger compound spills to the heap once per pair)
// and otherwise works as Bullet's does, child for child and in the same order, so contacts,
// their child indices and the simulation stay the same. Compound against compound is
// CompoundPairAlgorithm's.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionDispatcher;
class btCompoundShape;

namespace engine::physics {

class CompoundAlgorithm : public btActivatingCollisionAlgorithm {
public:
    static constexpr int InlineChildren = 8;

    CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped);
    ~CompoundAlgorithm() override;
    CompoundAlgorithm(const CompoundAlgorithm&) = delete;
    CompoundAlgorithm& operator=(const CompoundAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    /// Continuous collision is not used by the world (Bullet's compound algorithm has none
    /// either).
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// The collision configuration's settings: room in the algorithm pool for this algorithm
    /// and CompoundPairAlgorithm.
    static btDefaultCollisionConstructionInfo ConfigurationInfo();
    /// Makes the dispatcher use `direct` for compound against every other non-compound shape
    /// and `swapped` (m_swapped set) for the other way round.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& direct, CreateFunc& swapped);

private:
    struct ChildPass;

    /// Frees the child algorithms and makes room for `count`, none made yet.
    void ResetChildren(int count);
    void FreeChildren();

    btPersistentManifold* _sharedManifold;
    bool _swapped;
    int _revision;
    btAlignedObjectArray<btCollisionAlgorithm*> _children; // in _inlineChildren while they fit
    btManifoldArray _manifolds;                            // scratch of the refresh, likewise
    btCollisionAlgorithm* _inlineChildren[InlineChildren];
    btPersistentManifold* _inlineManifolds[4];
};

} // namespace engine::physics
