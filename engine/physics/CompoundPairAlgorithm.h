#pragma once
// Contacts between two compound shapes (two pins, each a body of several solids), without heap
// memory: Bullet's compound-compound algorithm allocates a hashed cache of child pairs whenever
// such a pair starts, grows its tables as child pairs meet and frees them all when it ends. This
// one keeps its child pairs in a list inside itself (up to InlinePairs; more spill to the heap
// once per pair) and otherwise works as Bullet's does: the same walk of both children's trees,
// child algorithms made, refreshed and let go in the same order (the list keeps the order of
// Bullet's cache: new pairs at the end, a removed pair's place taken by the last one), so
// contacts, manifolds and the simulation stay the same.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionDispatcher;

namespace engine::physics {

class CompoundPairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    static constexpr int InlinePairs = 8;

    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~CompoundPairAlgorithm() override;
    CompoundPairAlgorithm(const CompoundPairAlgorithm&) = delete;
    CompoundPairAlgorithm& operator=(const CompoundPairAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    /// Continuous collision is not used by the world.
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

    /// Makes the dispatcher use `create` for compound against compound.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& create);

    /// A child of the first compound meeting a child of the second, with its algorithm.
    struct ChildPair {
        int child0;
        int child1;
        btCollisionAlgorithm* algorithm;
    };

private:
    struct LeafPass;

    /// Lets every child algorithm go.
    void FreePairs();
    /// The child pair's place in the list, or -1.
    int FindPair(int child0, int child1) const;
    /// Removes the child pair at `index`, the last one taking its place.
    void RemovePairAt(int index);

    btPersistentManifold* _sharedManifold;
    int _revision0;
    int _revision1;
    btAlignedObjectArray<ChildPair> _pairs;  // in _inlinePairs while they fit
    btAlignedObjectArray<ChildPair> _parted; // scratch: the pairs whose boxes parted
    btManifoldArray _manifolds;              // scratch of the refresh
    ChildPair _inlinePairs[InlinePairs];
    ChildPair _inlineParted[InlinePairs];
    btPersistentManifold* _inlineManifolds[4];
};

} // namespace engine::physics
