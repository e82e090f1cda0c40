#pragma once
// Broadphase that keeps each collision group in its own bounding-volume tree and looks for pairs
// only between groups whose filters let them meet. A crowd whose layers meet nothing but the
// ball thus never tests its members against one another, however much their boxes overlap.
//
// Each proxy sits in its tree with a loose box: its bounds grown by a margin and stretched
// along its last move. Moves inside the loose box cost nothing; a move out of it refits the
// box and marks the proxy. Refits wait until the trees are next read or changed (the pair
// search, a query, a proxy made or destroyed) and are then done together in the order of their
// moves, so the trees end as they would with each done on its move, while the nodes each refit
// climbs are fetched a few refits ahead rather than one after another. A pair exists while the loose boxes of
// two proxies overlap and the pair cache's filter accepts it; the narrowphase decides whether they touch.
// Only moved proxies look for new pairs or lose old ones, so objects at rest cost nothing per step.
//
// A tree stays shallow however its proxies arrive: objects created at one point and moved
// apart afterwards would leave a chain as deep as the tree has leaves (each insertion or
// reinsertion near its old place keeps the shape), so a leaf found far deeper than log2 of its
// tree's leaves when it is placed (or when the whole tree is measured, now and then) marks the
// tree, and the next pair search rebuilds it top-down.
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "TreeRebuild.h"

#include <memory>
#include <vector>

namespace engine::physics {

class LayeredBroadphase : public btBroadphaseInterface {
public:
    LayeredBroadphase();
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &_pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &_pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    /// Moves a proxy whose tight bounds moved by `move` since its previous move: gives it a new
    /// loose box when the bounds leave it (its tree takes the box before it is next read). The caller keeps
    /// the loose box (LooseBoxOf) to skip moves that stay inside; setAabb is this with the move since the
    /// last call.
    void Move(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
              const btVector3& move);
    /// The box a proxy occupies in its tree (or will, once its refit is done): its bounds with
    /// room around them.
    void LooseBoxOf(const btBroadphaseProxy* proxy, btVector3& looseMin, btVector3& looseMax) const;

    /// Ray and box tests look only into the trees of these groups while set (all groups by
    /// default): a query whose filter no proxy of a group could pass skips that group's tree, so
    /// a ray looking for ground does not walk down the crowd's trees.
    void SetQueryGroups(int groups) { _queryGroups = groups; }

    /// Trees in use: one per distinct collision group.
    int groupCount() const { return int(_sets.size()); }
    /// The deepest leaf of any tree (the root is depth 0). Walks every tree: for tests and
    /// benchmarks, not for a step.
    int deepestLeaf() const;

private:
    struct Proxy;
    struct Set;

    Set& SetFor(int group);
    Proxy* TakeProxy();
    void MarkMoved(Proxy& p);
    /// Puts a proxy's new loose box into its tree: in place when an ancestor a few levels up
    /// holds it, else by reinsertion.
    void Refit(Proxy& p);
    /// Does the refits due, in the order of their moves: before the trees are read or changed.
    void DoRefits();
    /// Marks the proxy's tree for a rebuild when its leaf sits far deeper than a balanced
    /// tree's leaves would.
    static void CheckDepth(const Proxy& p);
    void FindPairs(Proxy& p);
    /// Lays the set's tree out in memory in walk order (its shape, and so every walk, is kept).
    void LayOut(Set& s);
    static bool RefitInPlace(btDbvtNode& leaf, const btDbvtVolume& volume);

    btHashedOverlappingPairCache _pairs;
    std::vector<std::unique_ptr<Set>> _sets;
    std::vector<Proxy*> _moved;  // proxies whose loose box changed since the last pair search
    std::vector<Proxy*> _refits; // proxies whose leaves do not hold their loose boxes yet
    std::vector<int> _freeIds;
    std::vector<std::unique_ptr<Proxy[]>> _proxyBlocks; // every proxy's storage, never moved
    std::vector<Proxy*> _freeProxies;                   // storage not in use, next to hand out last
    btAlignedObjectArray<const btDbvtNode*> _stack;     // tree walks of pair searches and ray tests
    TreeRebuild _rebuild; // rebuilds of deep trees, with room taken as proxies arrive
    int _nextId = 1;
    int _step = 0;
    int _queryGroups = -1;
};

} // namespace engine::physics
