#pragma once
// Rebuilds a bounding-volume tree top-down without heap memory. Bullet's optimizeTopDown frees
// every inner node and allocates new ones (and a list of the leaves) each time; this does the
// same splits node for node, so the tree it leaves is the same, but builds the new inner nodes
// from the old ones and keeps its lists. The lists get their room from Reserve, called as leaves
// are added (a level's load), so a rebuild in play allocates nothing.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

namespace engine::physics {

class TreeRebuild {
public:
    /// Room for a rebuild of a tree of up to `leaves` leaves.
    void Reserve(int leaves);
    /// Rebuilds `tree` as tree.optimizeTopDown(bottomUpBelow) would: split at the centre of the
    /// bounds along the axis that halves the leaves best while a group has more than
    /// `bottomUpBelow` leaves, merged bottom-up below that.
    void Run(btDbvt& tree, int bottomUpBelow);
    /// Lays the tree's nodes out in memory in the order of a walk from the root (each node
    /// before its first child's subtree, then its second's), using the nodes' own storage taken
    /// in address order: a walk down or up the tree, and a run of neighbouring leaves, then
    /// touches memory close together. The tree's shape is kept, so every walk visits what it
    /// visited before in the same order. Each leaf's contents go to another node:
    /// `leafMoved(leaf)` is called with every leaf at its new place (whose data is unchanged).
    void LayOut(btDbvt& tree, void (*leafMoved)(btDbvtNode* leaf));

private:
    btDbvtNode* TopDown(btDbvtNode** leaves, int count, int bottomUpBelow);
    void BottomUp(btDbvtNode** leaves, int count);
    btDbvtNode* NewInner(const btDbvtVolume& volume);

    std::vector<btDbvtNode*> _leaves; // left to right, as Bullet gathers them
    std::vector<btDbvtNode*> _inner;  // the old inner nodes, for the new ones
    std::vector<btDbvtNode*> _walk;   // scratch of the gathering walk
    std::vector<btDbvtNode*> _places; // the nodes' storage, in address order (LayOut)
    std::vector<btDbvtNode> _copies;  // the nodes' contents in walk order (LayOut)
};

} // namespace engine::physics
