#pragma once
// The physics world's own state beside Bullet: the Bullet world, the entries of bodies and
// colliders and the lists that walk them, and the step's contact bookkeeping. Only physics
// sources include it. Its work is split by topic: PhysicsBroadphase.cpp (collision objects in
// and out of the broadphase), PhysicsBodies.cpp, PhysicsColliders.cpp, PhysicsSync.cpp
// (transforms to and from Bullet), PhysicsEvents.cpp (contact diffing and delivery) and
// PhysicsQueries.cpp.
#include "Collider.h"
#include "Collision.h"
#include "CompoundAlgorithm.h"
#include "CompoundPairAlgorithm.h"
#include "DynamicsWorld.h"
#include "EntryArena.h"
#include "LayeredBroadphase.h"
#include "PairTable.h"
#include "Physics.h"
#include "PhysicsEntries.h"
#include "PooledDispatcher.h"
#include "Rigidbody.h"
#include "TriggerOverlapAlgorithm.h"
#include "core/Assert.h"
#include "core/Ref.h"
#include "core/SlotRegistry.h"

#include <cstdint>
#include <vector>

namespace engine::physics {

/// One object the sync visits: a body or a collider, with the addresses it will read.
struct SyncItem {
    BodyEntry* body = nullptr;
    ColliderEntry* collider = nullptr;
    const Transform* transform = nullptr;
};

inline uint64_t IdBits(const Object& o) {
    return (uint64_t(o.id().generation) << 32) | o.id().index;
}

/// One touching contact point found after a step, as Bullet reported it.
struct RawPoint {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    ContactPoint contact; // normal as seen from a
};

/// A run of contact points of one pair side by side in the step's list of points (a manifold's
/// points mostly are), by its first place and length, and the pair's next run.
struct PointRun {
    static constexpr uint32_t None = UINT32_MAX;
    uint32_t index = 0;
    uint32_t count = 0;
    uint32_t next = None;
};

/// One touching pair found after a step, with `a` as Bullet reported it first; its contact
/// points (as seen from a) are [first, first + count) of the step's contact pool.
struct Touch {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    uint32_t firstRun = 0, lastRun = 0; // its runs of points, in order
    uint32_t first = 0, count = 0;
};

struct PairState {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
    bool goesOn = false; // still touching in the step being built
};

enum class Phase { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    uint32_t first = 0, count = 0; // contact points in the pool, as seen from a
};

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(const btVector3& v) {
    return Finite(v.x()) && Finite(v.y()) && Finite(v.z());
}
/// Every value finite: a sum times zero is zero then, and NaN as soon as one is NaN or
/// infinite (positions near the float limit aside, which no scene reaches).
inline bool Finite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    btVector3 zero = (t.getOrigin() + m[0] + m[1] + m[2]) * 0.0f;
    return zero.x() == 0.0f && zero.y() == 0.0f && zero.z() == 0.0f;
}

/// Whether a rotation is none at all (people who walk without turning): bounds then need no
/// turning either.
inline bool Unturned(const btMatrix3x3& b) {
    return b[0].x() == 1.0f && b[1].y() == 1.0f && b[2].z() == 1.0f && b[0].y() == 0.0f && b[0].z() == 0.0f &&
           b[1].x() == 0.0f && b[1].z() == 0.0f && b[2].x() == 0.0f && b[2].y() == 0.0f;
}

inline bool Unturned(Quat q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

/// Whether [min, max] lies inside the loose box.
inline bool Inside(const LooseBox& l, const btVector3& min, const btVector3& max) {
    return l.min.x <= min.x() && l.min.y <= min.y() && l.min.z <= min.z() && max.x() <= l.max.x &&
           max.y() <= l.max.y && max.z() <= l.max.z;
}

inline Proxy* ProxyOf(const btCollisionObject& o) {
    return static_cast<Proxy*>(o.getUserPointer());
}

inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return ToBt(t.TransformPoint(c.center()), t.rotation());
}

inline btTransform ObjectPose(const Transform& t) {
    return ToBt(t.position(), t.rotation());
}

/// Broadphase filter: layer matrix through groups and masks, no pairs inside one body, no
/// pairs between two static colliders.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<Proxy*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<Proxy*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return false;
        if (!a->body && !b->body) return false;
        return a->body != b->body;
    }
};

struct WorldImpl {
    btDefaultCollisionConfiguration config{CompoundAlgorithm::ConfigurationInfo()};
    /// Compound pairs without heap memory (registered with the dispatcher at set-up).
    CompoundAlgorithm::CreateFunc compoundPairs, swappedCompoundPairs;
    CompoundPairAlgorithm::CreateFunc compoundCompoundPairs;
    /// Triggers against spheres and capsules by an exact overlap test (registered likewise).
    TriggerOverlapAlgorithm::CreateFunc triggerPairs;
    PooledDispatcher dispatcher{&config};
    LayeredBroadphase broadphase;
    PooledSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    /// Entries in creation order, so that the sync's walk over a crowd reads memory in order.
    /// They live in arenas rather than in the registries below: Bullet keeps pointers to the
    /// collision objects inside them, and entries and components point at each other, so an
    /// entry never moves; the registries hold the entries' addresses.
    EntryArena<BodyEntry> bodyArena;
    EntryArena<ColliderEntry> colliderArena;
    SlotRegistry<BodyEntry*> bodies;
    SlotRegistry<ColliderEntry*> colliders;
    /// Colliders that no body's sync looks after: static ones and solids on a body's child
    /// objects. Riders and solids on a body's own object are synced with their body.
    SlotRegistry<ColliderEntry*> others;
    std::vector<ColliderEntry*> rebuilds; // scratch of the sync: colliders to build anew
    std::vector<SyncItem> order;          // what the sync visits, in its order
    bool orderStale = true;
    /// Bodies the simulation moves, for the per-step loops that concern only them.
    SlotRegistry<BodyEntry*> dynamics;

    std::vector<PairState> pairs; // touching after the last step, in its report order
    PairTable pairPlaces;         // each pair's place in `pairs`
    // Scratch of the step's bookkeeping, kept so that its memory is reused: a steady step
    // allocates nothing.
    std::vector<RawPoint> points;
    std::vector<Touch> touches; // report order: by their first point's place in `points`
    PairTable touchPlaces;      // each touch's place in `touches`
    std::vector<PointRun> runs; // the runs of points, in place order
    std::vector<ContactPoint> contactPool;
    std::vector<PairState> nextPairs;
    std::vector<Event> events;
    std::vector<Ref<Component>> receivers;
    uint64_t hookCalls = 0; // contact hooks called so far
    Collision collision;
    uint64_t matrixVersion = UINT64_MAX;

    WorldImpl();
    /// Room in the step's contact lists for a world of `colliderCount` colliders.
    void ReserveContacts(size_t colliderCount);

    // ---- filters ----

    static int Group(int layer) { return layer >= 0 && layer < Physics::LayerCount ? int(1u << layer) : 0; }
    static int Mask(int layer) { return int(Physics::CollisionMask(layer)); }

    // ---- collision objects in and out of the broadphase (PhysicsBroadphase.cpp) ----

    /// Dynamic bodies join Bullet's object list. Everything the world moves itself (kinematic
    /// bodies, triggers and solids riding on bodies, static colliders) only gets a broadphase
    /// proxy: Bullet's per-step loops over its object list would otherwise visit a whole crowd.
    void AddObject(btCollisionObject& o, int group, int mask);
    /// The box the proxy now holds in its tree, into its loose box.
    void TakeLooseBox(Proxy& p);
    /// The shape's bounds in the object's own space, for BoxAt.
    static void TakeLocalBox(const btCollisionObject& o, LooseBox& l);
    void RemoveObject(btCollisionObject& o);
    void AddObject(btCollisionObject& o, int layer) { AddObject(o, Group(layer), Mask(layer)); }
    /// World bounds at `pose` from the local ones, with room for contacts about to form, as
    /// Bullet gives the objects it moves itself.
    /// `unturned`: the pose has no rotation (known to the caller more cheaply than from the
    /// matrix).
    static inline void BoxAt(const btTransform& pose, const LooseBox& l, bool unturned, btVector3& min,
                             btVector3& max) {
        const btMatrix3x3& b = pose.getBasis();
        const btVector3 half = ToBt(l.localHalf), localCenter = ToBt(l.localCenter);
        btVector3 extent = half;
        btVector3 center;
        if (unturned) {
            center = pose.getOrigin() + localCenter;
        } else {
            center = pose(localCenter);
            if (!l.round)
                extent = btVector3(b[0].absolute().dot(half), b[1].absolute().dot(half),
                                   b[2].absolute().dot(half));
        }
        extent += btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        min = center - extent;
        max = center + extent;
    }

    // ---- bodies (PhysicsBodies.cpp) ----

    void AddBodyToWorld(BodyEntry& e);
    void RemoveBodyFromWorld(BodyEntry& e);
    btVector3 LocalInertia(BodyEntry& e, float mass);
    void ApplyMass(BodyEntry& e);
    /// Keeps `dynamics` (the bodies the simulation moves) in step with the kinematic switch.
    void SetDynamic(BodyEntry& e, bool dynamic);
    /// The shape the body collides with: its one solid's own shape when that solid sits on the
    /// body's object without an offset (no compound to walk), else the compound.
    btCollisionShape* SolidShapeOf(BodyEntry& e);
    /// Rebuilds the body's solid shape from its solid colliders, keeping the compound object so
    /// that running contacts carry on.
    void RebuildCompound(BodyEntry& e);
    /// Mass, kinematic switch, drag or constraints changed: a body turning kinematic or dynamic
    /// moves between Bullet's object list and the world's own objects.
    void SettingsChanged(BodyEntry& e);
    BodyEntry* CreateBody(Rigidbody& rb);
    void DestroyBody(BodyEntry& e);
    void ApplyBodySettings(float dt);
    void MarkKinematicMoved(BodyEntry& e) { e.kinematicPending = true; }

    // ---- colliders (PhysicsColliders.cpp) ----

    /// The nearest body up the collider's parent chain that may own it, made if needed.
    static Rigidbody* OwnerOf(const Collider& c, const Rigidbody* excluded);
    /// Builds the Bullet side of a collider under `body` (nullptr: static).
    void Attach(ColliderEntry& e, BodyEntry* body);
    /// Remembers a rider's place on its body, so that while only the body moves the rider
    /// follows from the body's pose without walking its own parent chain.
    static void TakeOffset(ColliderEntry& e, const btTransform& pose);
    void AddOther(ColliderEntry& e);
    void RemoveOther(ColliderEntry& e);
    void Detach(ColliderEntry& e);

    // ---- sync (PhysicsSync.cpp) ----

    /// Pushes the bounds of a moved object (`l` is its proxy's loose box). For an object the
    /// world moves itself, a move inside its loose box touches neither Bullet nor the tree.
    [[gnu::always_inline]] inline void PushBounds(btCollisionObject& o, Proxy& p, bool unturned);
    void PushBounds(ColliderEntry& e);
    /// A rider placed from its body: turned only if the body or its offset is.
    inline void PushRiderBounds(ColliderEntry& e);
    /// Works out a kinematic body's velocity from its move since the last step, as Bullet does
    /// for the objects in its list; a body that did not move is done after this. Called by the
    /// step's sync, while the body is at hand.
    static inline void SaveKinematicState(BodyEntry& e, float dt);
    void RefreshFilters();
    /// Pushes what code moved; the step's sync (`stepDt` > 0) also works out the velocities of
    /// kinematic bodies from their moves.
    void Sync(float stepDt = 0.0f);
    /// The sync's visiting order: each body, then its riders (while the body's transform is
    /// at hand); then the colliders that ride nothing. Rebuilt after a change of the lists.
    void BuildOrder();
    inline void SyncBody(BodyEntry& e);
    /// Pushes a collider moved by code (or with its body); one whose layer or scale changed is
    /// queued to be built anew once the lists are walked.
    [[gnu::always_inline]] inline void SyncCollider(ColliderEntry& e);
    /// The rest of a collider's sync: moved relative to its body, rescaled, or on another layer.
    [[gnu::noinline]] void SyncMovedCollider(ColliderEntry& e, uint64_t v, int layer);
    /// Stops a body whose simulated state is no longer finite: back to its last good pose, at
    /// rest, reported once. It then meets others as an immovable thing rather than spreading
    /// its bad numbers through contacts.
    void Freeze(BodyEntry& e);
    void WriteBack();
    void PushBounds(BodyEntry& e) { PushBounds(e.body.value(), e.proxy, e.unturned); }

    // ---- contact events (PhysicsEvents.cpp) ----

    void ForgetPairs(const Collider& c);
    static ColliderEntry* Resolve(const Proxy* p, int index);
    void CollectTouches();
    /// Merges this step's touches with the previous step's pairs into enter, stay and exit
    /// events, in report order: this step's pairs as Bullet reported them, then the pairs that
    /// ended in the order they were reported before.
    void BuildEvents();
    /// Calls the event's hook; counts the calls, so delivery knows when hooks have run.
    void CallContactHook(Component& c, const Event& ev, Collider& other, const Collision* collision);
    /// Calls the event's hook on the components of `target`, from the world's own list of
    /// receivers (callbacks may add or remove components meanwhile).
    void Deliver(SceneObject& target, const Event& ev, Collider& other, const Collision* collision,
                 const Ref<Collider>& self);
    /// A dynamic body's velocity before the step that made the contact; a kinematic body's now.
    static Vec3 ImpactVelocity(const Rigidbody* rb);
    /// One side's delivery: to `mine`'s object, then to its body's object. `mine` and `other`
    /// are the live colliders behind `self` and `otherRef`.
    void DeliverSide(const Event& ev, Collider& mine, Collider& other, const Ref<Collider>& self,
                     const Ref<Collider>& otherRef, bool flipContacts);
    void Dispatch();
    /// The collider behind a handle while it is alive and in this world, else nullptr.
    static Collider* LiveCollider(const Ref<Collider>& c) {
        Collider* p = c.get();
        return p && p->_entry ? p : nullptr;
    }
    static bool Live(const Ref<Collider>& c) { return LiveCollider(c) != nullptr; }

    // ---- queries (PhysicsQueries.cpp) ----

    static bool QueryAccepts(const btBroadphaseProxy* proxy, uint32_t layerMask);
};

// Here rather than in PhysicsSync.cpp: the sync's walk calls it for every moved object, and
// the bodies' and colliders' set-up calls it too.
inline void WorldImpl::PushBounds(btCollisionObject& o, Proxy& p, bool unturned) {
    LooseBox& l = p.loose;
    if (!l.inTree) {
        if (o.getBroadphaseHandle()) world.updateSingleAabb(&o); // a dynamic body
        return;
    }
    btVector3 min, max;
    BoxAt(o.getWorldTransform(), l, unturned, min, max);
    btVector3 move = min - ToBt(l.lastMin);
    l.lastMin = FromBt(min);
    if (Inside(l, min, max)) return;
    broadphase.Move(p.handle, min, max, move);
    TakeLooseBox(p);
}

} // namespace engine::physics
