// A tree laid out anew in memory keeps its shape: every walk visits the same leaves in the same
// order, each leaf's owner learns its new node, the nodes of a walk from the root lie in rising
// addresses, and the tree goes on being updated and emptied through the new leaves.
#include "physics/TreeRebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using engine::physics::TreeRebuild;

namespace {

/// What a leaf stands for: its index, and its node as the layout last reported it.
struct TreeLayoutItem {
    int index = 0;
    btDbvtNode* leaf = nullptr;
};

btDbvtVolume TreeLayoutBox(float x, float z) {
    return btDbvtVolume::FromCR(btVector3(x, 0, z), 0.6f);
}

/// The leaves in the order of a walk from the root, first child first.
struct TreeLayoutOrder : btDbvt::ICollide {
    std::vector<int> indices;
    void Process(const btDbvtNode* leaf) override {
        indices.push_back(static_cast<TreeLayoutItem*>(leaf->data)->index);
    }
};

std::vector<int> TreeLayoutWalk(const btDbvt& tree, const btDbvtVolume* within) {
    TreeLayoutOrder order;
    if (within)
        tree.collideTV(tree.m_root, *within, order);
    else
        btDbvt::enumLeaves(tree.m_root, order);
    return order.indices;
}

/// Parents and children agree, and the nodes of a walk from the root lie in rising addresses.
void ExpectLaidOutInWalkOrder(const btDbvt& tree) {
    std::vector<const btDbvtNode*> stack{tree.m_root};
    uintptr_t last = 0;
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        EXPECT_GT(uintptr_t(n), last);
        last = uintptr_t(n);
        if (n->isleaf()) continue;
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(n->childs[c]->parent, n);
        stack.push_back(n->childs[1]);
        stack.push_back(n->childs[0]);
    }
}

} // namespace

TEST(TreeRebuildTest, LayOutKeepsEveryWalkAndTellsLeavesWhereTheyWent) {
    constexpr int Count = 300;
    std::vector<TreeLayoutItem> items(Count);
    btDbvt tree;
    tree.m_lkhd = 2;
    for (int i = 0; i < Count; ++i) {
        items[size_t(i)].index = i;
        items[size_t(i)].leaf = tree.insert(TreeLayoutBox(float(i % 20), float(i / 20)), &items[size_t(i)]);
    }
    // Moves and rotations scatter the nodes: reinserted leaves take nodes from elsewhere.
    for (int i = 0; i < Count; i += 3) {
        btDbvtVolume moved = TreeLayoutBox(float((i * 7) % 20) + 0.3f, float(i / 20) + 1.5f);
        tree.update(items[size_t(i)].leaf, moved);
    }
    tree.optimizeIncremental(50);
    const btDbvtVolume queries[] = {TreeLayoutBox(3, 4), TreeLayoutBox(10.5f, 7.2f), TreeLayoutBox(19, 14),
                                    btDbvtVolume::FromMM(btVector3(-1, -1, -1), btVector3(30, 1, 30))};
    std::vector<std::vector<int>> before{TreeLayoutWalk(tree, nullptr)};
    for (const btDbvtVolume& q : queries)
        before.push_back(TreeLayoutWalk(tree, &q));
    const int depth = btDbvt::maxdepth(tree.m_root);

    TreeRebuild rebuild;
    rebuild.Reserve(Count);
    static std::vector<btDbvtNode*> reported;
    reported.assign(Count, nullptr);
    rebuild.LayOut(tree, [](btDbvtNode* leaf) {
        auto* item = static_cast<TreeLayoutItem*>(leaf->data);
        item->leaf = leaf;
        reported[size_t(item->index)] = leaf;
    });

    std::vector<std::vector<int>> after{TreeLayoutWalk(tree, nullptr)};
    for (const btDbvtVolume& q : queries)
        after.push_back(TreeLayoutWalk(tree, &q));
    EXPECT_EQ(after, before);
    EXPECT_EQ(btDbvt::maxdepth(tree.m_root), depth);
    EXPECT_EQ(tree.m_root->parent, nullptr);
    ExpectLaidOutInWalkOrder(tree);
    for (int i = 0; i < Count; ++i) {
        ASSERT_NE(reported[size_t(i)], nullptr) << "leaf " << i;
        EXPECT_TRUE(reported[size_t(i)]->isleaf());
        EXPECT_EQ(reported[size_t(i)]->data, &items[size_t(i)]);
    }

    // The tree goes on through the reported leaves: moved, then emptied leaf by leaf.
    for (int i = 0; i < Count; i += 2) {
        btDbvtVolume moved = TreeLayoutBox(float(i % 20), float(i / 20) + 30.0f);
        tree.update(items[size_t(i)].leaf, moved);
    }
    const btDbvtVolume far = TreeLayoutBox(0, 30);
    std::vector<int> found = TreeLayoutWalk(tree, &far);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{0, 20}));
    for (int i = 0; i < Count; ++i)
        tree.remove(items[size_t(i)].leaf);
    EXPECT_EQ(tree.m_root, nullptr);
    EXPECT_EQ(tree.m_leaves, 0);
}
