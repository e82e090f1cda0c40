#include "LayeredBroadphase.h"

#include "core/Assert.h"

#include <algorithm>

namespace engine::physics {

namespace {

/// Room around a proxy's bounds before a move has to refit its loose box.
constexpr btScalar Margin = 0.1f;
/// A refitted box reaches this many of the proxy's last moves ahead, up to MaxStretch.
constexpr btScalar PredictedMoves = 25.0f;
constexpr btScalar MaxStretch = 1.0f;
/// A refitted leaf is reinserted below the ancestor this many levels up rather than from the
/// root: a small move stays in its neighbourhood and costs a few nodes.
constexpr int RefitLookahead = 2;
/// How far up a refitted leaf looks for an ancestor that already holds its new box.
constexpr int InPlaceLevels = 3;
/// A leaf deeper than this many times log2 of its tree's leaves (plus a little for small
/// trees) marks the tree for a rebuild. A crowd inserted row by row where it stands comes near
/// this (a rebuild then costs once and leaves it far shallower); a chain of boxes inserted at one
/// point is as deep as it has leaves.
constexpr int DepthFactor = 4;
constexpr int DepthSlack = 8;

/// The rebuild's group size below which it merges bottom-up.
constexpr int TopDownAllTheWay = 2;
/// The whole tree is measured once as many leaves as it holds (at least this many) have been
/// placed anew since the last measure.
constexpr int MinChangesPerWalk = 32;
/// Proxies are made in blocks of this many: the sync's walk and the pair searches read the
/// proxies of objects made one after another (a crowd row by row) from neighbouring memory.
constexpr int ProxiesPerBlock = 256;
/// A tree's nodes are laid out in memory anew once this share of its leaves (at least
/// MinChangesPerWalk) has been reinserted since the last layout: reinsertions take the storage
/// of nodes from elsewhere in the tree, so walks drift apart in memory again.
constexpr int LeavesPerReinsertedForLayout = 2;

int DepthLimit(int leaves) {
    int log2 = 0;
    while ((1 << log2) < leaves && log2 < 30)
        ++log2;
    return DepthFactor * log2 + DepthSlack;
}

} // namespace

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
    Proxy() = default;
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
    btDbvtVolume loose; // the box its leaf holds, or will hold once its refit is done
    btDbvtNode* leaf = nullptr;
    Set* set = nullptr;
    int stamp = -1;        // the pair search in which the loose box last changed
    bool refitDue = false; // in _refits: the leaf does not hold the loose box yet
    size_t movedIndex = 0; // in _moved while stamp is the current search
};

struct LayeredBroadphase::Set {
    explicit Set(int g) : group(g) { tree.m_lkhd = RefitLookahead; }
    int group;
    int masks = 0; // union of its proxies' masks: who may want to meet this group
    bool refitted = false;
    bool tooDeep = false; // a leaf was placed far too deep: rebuild before the next pair search
    int changes = 0;      // leaves placed since the tree's depth was last measured
    int reinserted = 0;   // leaves reinserted since the nodes were last laid out
    btDbvt tree;
};

namespace {

struct LeafVisitor : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
};

/// The leaves of `root` whose boxes overlap `volume`, in the order of Bullet's own walk
/// (collideTVNoStackAlloc), so pairs are found in the same order. The nodes of a large tree lie
/// apart in memory: both children of an overlapping node are asked for as they are pushed, so
/// their fetches overlap rather than follow one another down the tree.
template <class Visitor>
void CollideLeaves(const btDbvtNode* root, const btDbvtVolume& volume,
                   btAlignedObjectArray<const btDbvtNode*>& stack, Visitor& visitor) {
    if (!root) return;
    stack.resize(0);
    stack.reserve(64); // as Bullet's walk: the stack grows once, on the first search
    stack.push_back(root);
    do {
        const btDbvtNode* n = stack[stack.size() - 1];
        stack.pop_back();
        if (!Intersect(n->volume, volume)) continue;
        if (n->isinternal()) {
            __builtin_prefetch(n->childs[0]);
            __builtin_prefetch(n->childs[1]);
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        } else {
            visitor.Process(n);
        }
    } while (stack.size() > 0);
}

} // namespace

LayeredBroadphase::LayeredBroadphase() = default;

// Proxies still present when the owner did not destroy them first go with their blocks.
LayeredBroadphase::~LayeredBroadphase() = default;

LayeredBroadphase::Proxy* LayeredBroadphase::TakeProxy() {
    if (_freeProxies.empty()) {
        _proxyBlocks.emplace_back(new Proxy[ProxiesPerBlock]);
        // Room for every proxy to come free, so that proxies destroyed in play allocate nothing.
        _freeProxies.reserve(_proxyBlocks.size() * ProxiesPerBlock);
        // Handed out from the block's start: proxies made one after another lie side by side.
        Proxy* block = _proxyBlocks.back().get();
        for (int i = ProxiesPerBlock; i-- > 0;)
            _freeProxies.push_back(block + i);
    }
    Proxy* p = _freeProxies.back();
    _freeProxies.pop_back();
    return p;
}

LayeredBroadphase::Set& LayeredBroadphase::SetFor(int group) {
    for (auto& s : _sets)
        if (s->group == group) return *s;
    _sets.push_back(std::make_unique<Set>(group));
    return *_sets.back();
}

void LayeredBroadphase::MarkMoved(Proxy& p) {
    if (p.stamp == _step) return;
    p.stamp = _step;
    p.movedIndex = _moved.size();
    _moved.push_back(&p);
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask, btDispatcher*) {
    DoRefits();
    Set& s = SetFor(collisionFilterGroup);
    Proxy* p = TakeProxy();
    *p = Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    if (_freeIds.empty()) {
        p->m_uniqueId = _nextId++;
        // Room for every id to come free, so that proxies destroyed in play allocate nothing.
        if (_freeIds.capacity() < size_t(_nextId)) _freeIds.reserve(2 * size_t(_nextId));
    } else {
        p->m_uniqueId = _freeIds.back();
        _freeIds.pop_back();
    }
    p->set = &s;
    s.masks |= collisionFilterMask;
    btDbvtVolume loose = btDbvtVolume::FromMM(aabbMin, aabbMax);
    loose.Expand(btVector3(Margin, Margin, Margin));
    p->loose = loose;
    p->leaf = s.tree.insert(loose, p);
    _rebuild.Reserve(s.tree.m_leaves);
    // Room for every proxy's refit: a proxy waits in the list at most once.
    if (_refits.capacity() < size_t(_nextId)) _refits.reserve(2 * size_t(_nextId));
    CheckDepth(*p);
    MarkMoved(*p);
    return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    DoRefits();
    auto* p = static_cast<Proxy*>(proxy);
    _pairs.removeOverlappingPairsContainingProxy(p, dispatcher);
    p->set->tree.remove(p->leaf);
    if (p->stamp == _step) {
        _moved[p->movedIndex] = _moved.back();
        _moved[p->movedIndex]->movedIndex = p->movedIndex;
        _moved.pop_back();
    }
    _freeIds.push_back(p->m_uniqueId);
    *p = Proxy();
    _freeProxies.push_back(p);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    Move(proxy, aabbMin, aabbMax, aabbMin - proxy->m_aabbMin);
}

void LayeredBroadphase::LooseBoxOf(const btBroadphaseProxy* proxy, btVector3& looseMin,
                                   btVector3& looseMax) const {
    const auto& p = *static_cast<const Proxy*>(proxy);
    looseMin = p.loose.Mins();
    looseMax = p.loose.Maxs();
}

void LayeredBroadphase::Move(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             const btVector3& lastMove) {
    auto& p = *static_cast<Proxy*>(proxy);
    btVector3 move = lastMove;
    p.m_aabbMin = aabbMin;
    p.m_aabbMax = aabbMax;
    ENGINE_ASSERT(p.leaf && p.set, "a moved proxy is in a tree");
    btDbvtVolume tight = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (p.loose.Contain(tight)) return;
    // A second refit in one step comes after the first, as if both were done at once.
    if (p.refitDue) DoRefits();
    // Stretch the box along the move so that steady walking refits it only now and then; a
    // teleport stretches it no further than MaxStretch.
    move *= PredictedMoves;
    move.setMax(btVector3(-MaxStretch, -MaxStretch, -MaxStretch));
    move.setMin(btVector3(MaxStretch, MaxStretch, MaxStretch));
    tight.Expand(btVector3(Margin, Margin, Margin));
    tight.SignedExpand(move);
    p.loose = tight;
    p.refitDue = true;
    _refits.push_back(&p);
    MarkMoved(p);
}

void LayeredBroadphase::Refit(Proxy& p) {
    p.refitDue = false;
    if (RefitInPlace(*p.leaf, p.loose)) return;
    btDbvtVolume loose = p.loose;
    p.set->tree.update(p.leaf, loose);
    p.set->refitted = true;
    ++p.set->reinserted;
    CheckDepth(p);
}

void LayeredBroadphase::DoRefits() {
    // In the order the moves came, so each tree ends as it would have with every refit done on
    // its move. Done together, the leaves and the nodes above them (apart in memory) are asked
    // for a few refits ahead, each from the line asked for before it.
    const size_t n = _refits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 12 < n) __builtin_prefetch(_refits[i + 12]);
        if (i + 8 < n) __builtin_prefetch(_refits[i + 8]->leaf);
        if (i + 4 < n) {
            const btDbvtNode* parent = _refits[i + 4]->leaf->parent;
            if (parent) __builtin_prefetch(parent);
        }
        if (i + 2 < n) {
            const btDbvtNode* parent = _refits[i + 2]->leaf->parent;
            if (parent) {
                __builtin_prefetch(parent->childs[0]);
                __builtin_prefetch(parent->childs[1]);
                if (parent->parent) __builtin_prefetch(parent->parent);
            }
        }
        Refit(*_refits[i]);
    }
    _refits.clear();
}

void LayeredBroadphase::CheckDepth(const Proxy& p) {
    // The walk up costs what the proxy's next pair search costs anyway, and stops at the limit.
    Set& s = *p.set;
    if (s.tooDeep) return;
    int limit = DepthLimit(s.tree.m_leaves), depth = 0;
    for (const btDbvtNode* n = p.leaf->parent; n; n = n->parent)
        if (++depth > limit) {
            s.tooDeep = true;
            return;
        }
    // A placed leaf lands beside a leaf and is as deep as it, so this sees every chain that
    // insertions grow; the tree's own incremental rotations move leaves without placing them,
    // so now and then the whole tree is measured, a walk paid for by the placements since.
    if (++s.changes < std::max(MinChangesPerWalk, s.tree.m_leaves)) return;
    s.changes = 0;
    s.tooDeep = btDbvt::maxdepth(s.tree.m_root) - 1 > limit;
}

int LayeredBroadphase::deepestLeaf() const {
    int deepest = 0;
    for (const auto& s : _sets)
        if (s->tree.m_root) deepest = std::max(deepest, btDbvt::maxdepth(s->tree.m_root) - 1);
    return deepest;
}

bool LayeredBroadphase::RefitInPlace(btDbvtNode& leaf, const btDbvtVolume& volume) {
    // An ancestor a few levels up that already holds the new box keeps the tree as it is:
    // the nodes below it are merged anew and still fit inside it. Walking on and reinserting
    // would touch nodes all over a large tree.
    btDbvtNode* holder = leaf.parent;
    for (int up = 0; holder && !holder->volume.Contain(volume); ++up) {
        if (up == InPlaceLevels) return false;
        holder = holder->parent;
    }
    if (!holder) return false;
    leaf.volume = volume;
    for (btDbvtNode* n = leaf.parent; n != holder; n = n->parent)
        Merge(n->childs[0]->volume, n->childs[1]->volume, n->volume);
    return true;
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::FindPairs(Proxy& p) {
    struct Finder : LeafVisitor {
        LayeredBroadphase* self;
        Proxy* p;
        void Process(const btDbvtNode* leaf) {
            auto* q = static_cast<Proxy*>(leaf->data);
            if (q == p) return;
            if (!(q->m_collisionFilterGroup & p->m_collisionFilterMask)) return;
            if (!(p->m_collisionFilterGroup & q->m_collisionFilterMask)) return;
            // Two moved proxies that may meet both search; the one with the lower id adds.
            if (q->stamp == self->_step && q->m_uniqueId < p->m_uniqueId) return;
            self->_pairs.addOverlappingPair(p, q);
        }
    };
    Finder finder;
    finder.self = this;
    finder.p = &p;
    for (auto& s : _sets) {
        if (!s->tree.m_root) continue;
        if (!(s->group & p.m_collisionFilterMask) || !(p.m_collisionFilterGroup & s->masks)) continue;
        CollideLeaves(s->tree.m_root, p.loose, _stack, finder);
    }
}

void LayeredBroadphase::LayOut(Set& s) {
    _rebuild.LayOut(s.tree, [](btDbvtNode* leaf) { static_cast<Proxy*>(leaf->data)->leaf = leaf; });
    s.reinserted = 0;
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    DoRefits();
    for (auto& s : _sets) {
        if (!s->tooDeep) continue;
        // Leaves keep their nodes, so proxies keep their leaves; only inner nodes are made anew.
        // Split all the way down: Bullet's bottom-up merge of small groups chains boxes that
        // lie on one another, the very case that calls for a rebuild.
        _rebuild.Run(s->tree, TopDownAllTheWay);
        s->tooDeep = false;
        LayOut(*s);
    }
    if (!_moved.empty()) {
        // A search from the root ends in the nodes around the proxy's own leaf (its box holds
        // its own), the part of a large tree least likely to be at hand: the leaves and the two
        // levels above them are asked for a few searches ahead, each from the line before.
        const size_t moved = _moved.size();
        for (size_t i = 0; i < moved; ++i) {
            if (i + 8 < moved) __builtin_prefetch(_moved[i + 8]);
            if (i + 6 < moved) __builtin_prefetch(_moved[i + 6]->leaf);
            if (i + 4 < moved) {
                const btDbvtNode* parent = _moved[i + 4]->leaf->parent;
                if (parent) __builtin_prefetch(parent);
            }
            if (i + 2 < moved) {
                const btDbvtNode* parent = _moved[i + 2]->leaf->parent;
                if (parent) {
                    __builtin_prefetch(parent->childs[0]);
                    __builtin_prefetch(parent->childs[1]);
                    if (parent->parent) __builtin_prefetch(parent->parent);
                }
            }
            FindPairs(*_moved[i]);
        }
        // Pairs of a moved proxy whose loose boxes no longer overlap end.
        // The walk goes through the pair cache's array in order: the proxies of the pairs a few
        // ahead are asked for meanwhile (their stamps and loose boxes share a line).
        struct Parted : btOverlapCallback {
            int step = 0;
            const btBroadphasePair* first = nullptr;
            const btBroadphasePair* end = nullptr;
            bool processOverlap(btBroadphasePair& pair) override {
                const btBroadphasePair* ahead = &pair + 8;
                if (ahead >= first && ahead < end) {
                    __builtin_prefetch(&static_cast<const Proxy*>(ahead->m_pProxy0)->loose);
                    __builtin_prefetch(&static_cast<const Proxy*>(ahead->m_pProxy1)->loose);
                }
                auto* a = static_cast<Proxy*>(pair.m_pProxy0);
                auto* b = static_cast<Proxy*>(pair.m_pProxy1);
                if (a->stamp != step && b->stamp != step) return false;
                return !Intersect(a->loose, b->loose);
            }
        };
        Parted parted;
        parted.step = _step;
        parted.first = _pairs.getOverlappingPairArrayPtr();
        parted.end = parted.first + _pairs.getNumOverlappingPairs();
        _pairs.processAllOverlappingPairs(&parted, dispatcher);
        _moved.clear();
    }
    for (auto& s : _sets) {
        if (!s->refitted) continue;
        s->tree.optimizeIncremental(1);
        s->refitted = false;
        if (s->reinserted >= std::max(MinChangesPerWalk, s->tree.m_leaves / LeavesPerReinsertedForLayout))
            LayOut(*s);
    }
    ++_step;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
    struct Tester : LeafVisitor {
        btBroadphaseRayCallback* callback;
        void Process(const btDbvtNode* leaf) { callback->process(static_cast<Proxy*>(leaf->data)); }
    };
    DoRefits();
    Tester tester;
    tester.callback = &rayCallback;
    for (auto& s : _sets) {
        if (!s->tree.m_root || !(s->group & _queryGroups)) continue;
        s->tree.rayTestInternal(s->tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, _stack,
                                tester);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    // Candidates by their loose boxes: a proxy's tight bounds are only refreshed when it leaves
    // its loose box, and the caller's narrow test decides anyway.
    struct Tester : LeafVisitor {
        btBroadphaseAabbCallback* callback;
        void Process(const btDbvtNode* leaf) { callback->process(static_cast<Proxy*>(leaf->data)); }
    };
    DoRefits();
    Tester tester;
    tester.callback = &callback;
    btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (auto& s : _sets)
        if (s->tree.m_root && (s->group & _queryGroups)) s->tree.collideTV(s->tree.m_root, bounds, tester);
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume all;
    for (auto& s : _sets) {
        if (!s->tree.m_root) continue;
        if (any)
            Merge(all, s->tree.m_root->volume, all);
        else
            all = s->tree.m_root->volume;
        any = true;
    }
    // Boxes whose refits are still due have not grown their trees yet.
    if (any)
        for (const Proxy* p : _refits)
            Merge(all, p->loose, all);
    aabbMin = any ? all.Mins() : btVector3(0, 0, 0);
    aabbMax = any ? all.Maxs() : btVector3(0, 0, 0);
}

} // namespace engine::physics
