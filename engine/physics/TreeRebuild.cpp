#include "TreeRebuild.h"

#include <algorithm>

namespace engine::physics {

namespace {

/// The bounds of a group of leaves.
btDbvtVolume TreeRebuildBounds(btDbvtNode** leaves, int count) {
    btDbvtVolume volume = leaves[0]->volume;
    for (int i = 1; i < count; ++i)
        Merge(volume, leaves[i]->volume, volume);
    return volume;
}

/// Puts the leaves whose centres lie on the near side of `axis` through `org` first (in
/// Bullet's order of swaps); returns how many they are.
int TreeRebuildSplit(btDbvtNode** leaves, int count, const btVector3& org, const btVector3& axis) {
    auto left = [&](const btDbvtNode* n) { return btDot(axis, n->volume.Center() - org) <= 0; };
    int begin = 0, end = count;
    for (;;) {
        while (begin != end && left(leaves[begin]))
            ++begin;
        if (begin == end) break;
        while (begin != end && !left(leaves[end - 1]))
            --end;
        if (begin == end) break;
        --end;
        btDbvtNode* t = leaves[begin];
        leaves[begin] = leaves[end];
        leaves[end] = t;
        ++begin;
    }
    return begin;
}

} // namespace

void TreeRebuild::Reserve(int leaves) {
    const size_t n = size_t(leaves > 0 ? leaves : 0);
    if (_leaves.capacity() >= n) return;
    _leaves.reserve(2 * n);
    _inner.reserve(2 * n);
    _walk.reserve(4 * n);
    _places.reserve(4 * n);
    _copies.reserve(4 * n);
}

btDbvtNode* TreeRebuild::NewInner(const btDbvtVolume& volume) {
    btDbvtNode* node = _inner.back();
    _inner.pop_back();
    node->parent = nullptr;
    node->childs[0] = nullptr;
    node->childs[1] = nullptr;
    node->volume = volume;
    return node;
}

void TreeRebuild::BottomUp(btDbvtNode** leaves, int count) {
    while (count > 1) {
        btScalar minSize = SIMD_INFINITY;
        int a = -1, b = -1;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                btDbvtVolume merged;
                Merge(leaves[i]->volume, leaves[j]->volume, merged);
                const btVector3 edges = merged.Lengths();
                const btScalar size = edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
                if (size < minSize) {
                    minSize = size;
                    a = i;
                    b = j;
                }
            }
        btDbvtNode* n0 = leaves[a];
        btDbvtNode* n1 = leaves[b];
        btDbvtVolume merged;
        Merge(n0->volume, n1->volume, merged);
        btDbvtNode* p = NewInner(merged);
        p->childs[0] = n0;
        p->childs[1] = n1;
        n0->parent = p;
        n1->parent = p;
        leaves[a] = p;
        leaves[b] = leaves[count - 1];
        --count;
    }
}

btDbvtNode* TreeRebuild::TopDown(btDbvtNode** leaves, int count, int bottomUpBelow) {
    static const btVector3 axes[] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    if (count <= 1) return leaves[0];
    if (count <= bottomUpBelow) {
        BottomUp(leaves, count);
        return leaves[0];
    }
    const btDbvtVolume volume = TreeRebuildBounds(leaves, count);
    const btVector3 org = volume.Center();
    int splitCount[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < count; ++i) {
        const btVector3 x = leaves[i]->volume.Center() - org;
        for (int j = 0; j < 3; ++j)
            ++splitCount[j][btDot(x, axes[j]) > 0 ? 1 : 0];
    }
    int bestAxis = -1, bestMid = count;
    for (int i = 0; i < 3; ++i) {
        if (splitCount[i][0] <= 0 || splitCount[i][1] <= 0) continue;
        const int mid = int(btFabs(btScalar(splitCount[i][0] - splitCount[i][1])));
        if (mid < bestMid) {
            bestAxis = i;
            bestMid = mid;
        }
    }
    const int partition =
        bestAxis >= 0 ? TreeRebuildSplit(leaves, count, org, axes[bestAxis]) : count / 2 + 1;
    btDbvtNode* node = NewInner(volume);
    node->childs[0] = TopDown(leaves, partition, bottomUpBelow);
    node->childs[1] = TopDown(leaves + partition, count - partition, bottomUpBelow);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    return node;
}

void TreeRebuild::Run(btDbvt& tree, int bottomUpBelow) {
    if (!tree.m_root) return;
    Reserve(tree.m_leaves);
    _leaves.clear();
    _inner.clear();
    // The leaves left to right (each node's first child before its second), the inner nodes
    // kept for the new tree.
    _walk.clear();
    _walk.push_back(tree.m_root);
    while (!_walk.empty()) {
        btDbvtNode* n = _walk.back();
        _walk.pop_back();
        if (n->isinternal()) {
            _inner.push_back(n);
            _walk.push_back(n->childs[1]);
            _walk.push_back(n->childs[0]);
        } else {
            _leaves.push_back(n);
        }
    }
    tree.m_root = TopDown(_leaves.data(), int(_leaves.size()), bottomUpBelow);
}

void TreeRebuild::LayOut(btDbvt& tree, void (*leafMoved)(btDbvtNode* leaf)) {
    if (!tree.m_root) return;
    Reserve(tree.m_leaves);
    // The nodes in walk order, their contents copied aside.
    _walk.clear();
    _places.clear();
    _copies.clear();
    _walk.push_back(tree.m_root);
    while (!_walk.empty()) {
        btDbvtNode* n = _walk.back();
        _walk.pop_back();
        _places.push_back(n);
        _copies.push_back(*n);
        if (n->isinternal()) {
            _walk.push_back(n->childs[1]);
            _walk.push_back(n->childs[0]);
        }
    }
    // The i-th node of the walk goes to the i-th lowest address. Every node's old storage
    // remembers where its contents go, in its parent field (its contents are copied aside).
    std::vector<btDbvtNode*>& order = _walk; // the walk's nodes, kept for the targets
    order.assign(_places.begin(), _places.end());
    std::sort(_places.begin(), _places.end());
    const size_t count = _places.size();
    for (size_t i = 0; i < count; ++i)
        order[i]->parent = _places[i];
    for (size_t i = 0; i < count; ++i) {
        btDbvtNode& c = _copies[i];
        // A node's parent and children are met before any storage is written: their old
        // storage still holds the forwarding address.
        if (c.parent) c.parent = c.parent->parent;
        if (c.isinternal()) {
            c.childs[0] = c.childs[0]->parent;
            c.childs[1] = c.childs[1]->parent;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        btDbvtNode* place = _places[i];
        *place = _copies[i];
        if (place->isleaf()) leafMoved(place);
    }
    tree.m_root = _places[0];
    _walk.clear();
}

} // namespace engine::physics
