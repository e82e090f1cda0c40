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

private:
    btDbvtNode* TopDown(btDbvtNode** leaves, int count, int bottomUpBelow);
    void BottomUp(btDbvtNode** leaves, int count);
    btDbvtNode* NewInner(const btDbvtVolume& volume);

    std::vector<btDbvtNode*> _leaves; // left to right, as Bullet gathers them
    std::vector<btDbvtNode*> _inner;  // the old inner nodes, for the new ones
    std::vector<btDbvtNode*> _walk;   // scratch of the gathering walk
};

} // namespace engine::physics
