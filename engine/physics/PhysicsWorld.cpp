// Sections: world set-up · filters · bodies · colliders · sync · step · contact events ·
// queries.
#include "PhysicsWorld.h"

#include "Collider.h"
#include "Collision.h"
#include "DynamicsWorld.h"
#include "EntryArena.h"
#include "LayeredBroadphase.h"
#include "Physics.h"
#include "PhysicsAssert.h"
#include "PhysicsEntries.h"
#include "Rigidbody.h"
#include "core/Log.h"
#include "core/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

using namespace physics;

Transform& Collision::transform() const {
    return collider->transform();
}

namespace physics {

namespace {

/// Contact points this close count as touching (a rolling ball flickers at 0).
constexpr float TouchDistance = 0.01f;
/// Sync visits every body and collider each step, and their transforms and entries lie apart in
/// memory: asking for what lies this many items ahead early lets those fetches overlap.
constexpr size_t PrefetchAhead = 8;
inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

/// Asks for the cache lines of an entry that a sync reads (PhysicsEntries.h): its first, its
/// loose box and its Bullet object's pose. Entries lie in creation order: asking for more here
/// was measured to slow a walking crowd's step (too many fetches in flight), the hardware's own
/// prefetching of the sequential walk does better.
inline void PrefetchEntry(const char* entry) {
    Prefetch(entry);
    Prefetch(entry + 64);
    Prefetch(entry + 192);
}

/// One object the sync visits: a body or a collider, with the addresses it will read.
struct SyncItem {
    BodyEntry* body = nullptr;
    ColliderEntry* collider = nullptr;
    const Transform* transform = nullptr;
};

/// A pair of colliders by their object ids, the lower first.
struct PairKey {
    uint64_t a = 0, b = 0;
    bool operator==(const PairKey&) const = default;
    bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
};
uint64_t IdBits(const Object& o) {
    return (uint64_t(o.id().generation) << 32) | o.id().index;
}

/// One touching contact point found after a step, as Bullet reported it.
struct RawPoint {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    uint32_t order = 0;   // in Bullet's report
    ContactPoint contact; // normal as seen from a
};

/// One touching pair found after a step, with `a` as Bullet reported it first; its contact
/// points (as seen from a) are [first, first + count) of the step's contact pool.
struct Touch {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    uint32_t order = 0;
    uint32_t first = 0, count = 0;
    int previous = -1; // the same pair in the previous step's list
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

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const btVector3& v) {
    return Finite(v.x()) && Finite(v.y()) && Finite(v.z());
}
/// Every value finite: a sum times zero is zero then, and NaN as soon as one is NaN or
/// infinite (positions near the float limit aside, which no scene reaches).
bool Finite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    btVector3 zero = (t.getOrigin() + m[0] + m[1] + m[2]) * 0.0f;
    return zero.x() == 0.0f && zero.y() == 0.0f && zero.z() == 0.0f;
}

/// Whether a rotation is none at all (people who walk without turning): bounds then need no
/// turning either.
bool Unturned(const btMatrix3x3& b) {
    return b[0].x() == 1.0f && b[1].y() == 1.0f && b[2].z() == 1.0f && b[0].y() == 0.0f && b[0].z() == 0.0f &&
           b[1].x() == 0.0f && b[1].z() == 0.0f && b[2].x() == 0.0f && b[2].y() == 0.0f;
}

bool Unturned(Quat q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

/// Whether [min, max] lies inside the loose box.
bool Inside(const LooseBox& l, const btVector3& min, const btVector3& max) {
    return l.min.x <= min.x() && l.min.y <= min.y() && l.min.z <= min.z() && max.x() <= l.max.x &&
           max.y() <= l.max.y && max.z() <= l.max.z;
}

Proxy* ProxyOf(const btCollisionObject& o) {
    return static_cast<Proxy*>(o.getUserPointer());
}

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return ToBt(t.TransformPoint(c.center()), t.rotation());
}

btTransform ObjectPose(const Transform& t) {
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

} // namespace

struct WorldImpl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    LayeredBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    /// Entries in creation order, so that the sync's walk over a crowd reads memory in order.
    EntryArena<BodyEntry> bodyArena;
    EntryArena<ColliderEntry> colliderArena;
    std::vector<BodyEntry*> bodies;
    std::vector<ColliderEntry*> colliders;
    /// Colliders that no body's sync looks after: static ones and solids on a body's child
    /// objects. Riders and solids on a body's own object are synced with their body.

    std::vector<ColliderEntry*> others;
    std::vector<ColliderEntry*> rebuilds; // scratch of the sync: colliders to build anew
    std::vector<SyncItem> order;          // what the sync visits, in its order
    bool orderStale = true;
    /// Bodies the simulation moves, for the per-step loops that concern only them.
    std::vector<BodyEntry*> dynamics;

    std::vector<PairState> pairs;    // touching after the last step, in report order
    std::vector<uint32_t> pairOrder; // indices into pairs, by key
    // Scratch of the step's bookkeeping, kept so that its memory is reused: a steady step
    // allocates nothing.
    std::vector<RawPoint> points;
    std::vector<Touch> touches;       // report order
    std::vector<uint32_t> touchOrder; // indices into touches, by key
    std::vector<ContactPoint> contactPool;
    std::vector<PairState> nextPairs;
    std::vector<Event> events;
    std::vector<Ref<Component>> receivers;
    Collision collision;
    uint64_t matrixVersion = UINT64_MAX;

    WorldImpl() {
        // Room for a busy step from the start, so that the first contacts do not allocate.
        constexpr size_t Pairs = 128, Points = 512;
        points.reserve(Points);
        contactPool.reserve(Points);
        collision.contacts.reserve(Points / 8);
        for (auto* v : {&pairOrder, &touchOrder})
            v->reserve(Pairs);
        touches.reserve(Pairs);
        pairs.reserve(Pairs);
        nextPairs.reserve(Pairs);
        events.reserve(2 * Pairs);
        receivers.reserve(16);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Objects are added with the filters of the matrix as it stands now.
        matrixVersion = Physics::matrixVersion();
    }

    // ---- filters ----

    static int Group(int layer) { return layer >= 0 && layer < Physics::LayerCount ? int(1u << layer) : 0; }
    static int Mask(int layer) { return int(Physics::CollisionMask(layer)); }

    /// Dynamic bodies join Bullet's object list. Everything the world moves itself (kinematic
    /// bodies, triggers and solids riding on bodies, static colliders) only gets a broadphase
    /// proxy: Bullet's per-step loops over its object list would otherwise visit a whole crowd.
    void AddObject(btCollisionObject& o, int group, int mask) {
        PHYSICS_ASSERT(!o.getBroadphaseHandle(), "a collision object is added to the world once");
        auto* rb = btRigidBody::upcast(&o);
        if (rb && !rb->isStaticOrKinematicObject()) {
            world.addRigidBody(rb, group, mask);
            return;
        }
        Proxy& p = *ProxyOf(o);
        LooseBox& l = p.loose;
        TakeLocalBox(o, l);
        btVector3 min, max;
        BoxAt(o.getWorldTransform(), l, Unturned(o.getWorldTransform().getBasis()), min, max);
        btBroadphaseProxy* proxy = broadphase.createProxy(min, max, o.getCollisionShape()->getShapeType(), &o,
                                                          group, mask, &dispatcher);
        o.setBroadphaseHandle(proxy);
        p.handle = proxy;
        l.inTree = true;
        l.lastMin = FromBt(min);
        TakeLooseBox(p);
    }

    /// The box the proxy now holds in its tree, into its loose box.
    void TakeLooseBox(Proxy& p) {
        btVector3 min, max;
        broadphase.LooseBoxOf(p.handle, min, max);
        p.loose.min = FromBt(min);
        p.loose.max = FromBt(max);
    }

    /// The shape's bounds in the object's own space, for BoxAt.
    static void TakeLocalBox(const btCollisionObject& o, LooseBox& l) {
        btVector3 lo, hi;
        const btCollisionShape& shape = *o.getCollisionShape();
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        l.localCenter = FromBt((lo + hi) * 0.5f);
        l.localHalf = FromBt((hi - lo) * 0.5f);
        l.round = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    }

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
    void AddObject(btCollisionObject& o, int layer) { AddObject(o, Group(layer), Mask(layer)); }

    void RemoveObject(btCollisionObject& o) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        if (o.getWorldArrayIndex() >= 0) {
            if (auto* rb = btRigidBody::upcast(&o))
                world.removeRigidBody(rb);
            else
                world.removeCollisionObject(&o);
            return;
        }
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o.setBroadphaseHandle(nullptr);
        ProxyOf(o)->handle = nullptr;
        ProxyOf(o)->loose.inTree = false;
    }

    /// Pushes the bounds of a moved object (`l` is its proxy's loose box). For an object the
    /// world moves itself, a move inside its loose box touches neither Bullet nor the tree.
    void PushBounds(btCollisionObject& o, Proxy& p, bool unturned) {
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
    void PushBounds(BodyEntry& e) { PushBounds(e.body.value(), e.proxy, e.unturned); }
    void PushBounds(ColliderEntry& e) {
        PushBounds(*e.object, e.proxy, Unturned(e.object->getWorldTransform().getBasis()));
    }
    /// A rider placed from its body: turned only if the body or its offset is.
    void PushRiderBounds(ColliderEntry& e) {
        PushBounds(e.object.value(), e.proxy, e.body->unturned && !e.offsetTurned);
    }

    // ---- bodies ----

    void AddBodyToWorld(BodyEntry& e) {
        if (e.inWorld) return;
        e.layer = e.rb->sceneObject().layer();
        if (e.solids.empty()) {
            // A body without solids still moves but meets nothing.
            AddObject(*e.body, 0, 0);
        } else {
            AddObject(*e.body, e.layer);
        }
        e.inWorld = true;
    }
    void RemoveBodyFromWorld(BodyEntry& e) {
        if (!e.inWorld) return;
        RemoveObject(*e.body);
        e.inWorld = false;
    }

    btVector3 LocalInertia(BodyEntry& e, float mass) {
        if (e.solids.empty()) return btVector3(1, 1, 1) * (0.1f * mass);
        btVector3 sum(0, 0, 0);
        float m = mass / float(e.solids.size());
        for (int i = 0; i < e.compound->getNumChildShapes(); ++i) {
            btVector3 li;
            e.compound->getChildShape(i)->calculateLocalInertia(m, li);
            btVector3 d = e.compound->getChildTransform(i).getOrigin();
            sum += li + btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                  d.x() * d.x() + d.y() * d.y()) *
                            m;
        }
        return sum;
    }

    void ApplyMass(BodyEntry& e) {
        Rigidbody& rb = *e.rb;
        btRigidBody& b = *e.body;
        if (rb.isKinematic()) {
            // Zero mass would also mark the body static, which Bullet never moves.
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            b.forceActivationState(DISABLE_DEACTIVATION);
            SetDynamic(e, false);
            MarkKinematicMoved(e);
        } else {
            if (e.savedUnturned) {
                // The kinematic pose kept as an origin goes back where Bullet reads it.
                b.setInterpolationWorldTransform(
                    btTransform(btMatrix3x3::getIdentity(), ToBt(e.savedOrigin)));
                e.savedUnturned = false;
            }
            SetDynamic(e, true);
            b.setMassProps(rb.mass(), LocalInertia(e, rb.mass()));
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
            b.activate(true);
        }
        b.updateInertiaTensor();
        int c = rb.constraints();
        b.setLinearFactor(
            btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        b.setAngularFactor(
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    }

    void MarkKinematicMoved(BodyEntry& e) { e.kinematicPending = true; }

    /// Works out a kinematic body's velocity from its move since the last step, as Bullet does
    /// for the objects in its list; a body that did not move is done after this. Called by the
    /// step's sync, while the body is at hand.
    static void SaveKinematicState(BodyEntry& e, float dt) {
        if (e.dynamicIndex != SIZE_MAX) {
            e.kinematicPending = false;
            return;
        }
        btRigidBody& b = e.body.value();
        const btTransform& now = b.getWorldTransform();
        const btTransform before = e.savedUnturned
                                       ? btTransform(btMatrix3x3::getIdentity(), ToBt(e.savedOrigin))
                                       : b.getInterpolationWorldTransform();
        bool sameBasis = (e.unturned && e.savedUnturned) || now.getBasis() == before.getBasis();
        bool moved = !sameBasis || !(now.getOrigin() == before.getOrigin());
        btVector3 linear, angular(0, 0, 0);
        if (sameBasis) {
            linear = (now.getOrigin() - before.getOrigin()) * (1.0f / dt); // walking without turning
        } else {
            btTransformUtil::calculateVelocity(before, now, dt, linear, angular);
        }
        // Written only when they change (a walker keeps its velocity from step to step), so that
        // their cache line stays clean. No interpolation velocities: only Bullet's own object
        // list uses them, and kinematic bodies never join it.
        if (!(b.getLinearVelocity() == linear)) b.setLinearVelocity(linear);
        if (!(b.getAngularVelocity() == angular)) b.setAngularVelocity(angular);
        if (e.unturned)
            e.savedOrigin = FromBt(now.getOrigin());
        else
            b.setInterpolationWorldTransform(now);
        e.savedUnturned = e.unturned;
        e.kinematicPending = moved;
    }

    /// Keeps `dynamics` (the bodies the simulation moves) in step with the kinematic switch.
    void SetDynamic(BodyEntry& e, bool dynamic) {
        if (dynamic == (e.dynamicIndex != SIZE_MAX)) return;
        if (dynamic) {
            e.dynamicIndex = dynamics.size();
            dynamics.push_back(&e);
            return;
        }
        size_t i = e.dynamicIndex;
        PHYSICS_ASSERT(i < dynamics.size() && dynamics[i] == &e, "a dynamic body sits at its index");
        dynamics[i] = dynamics.back();
        dynamics[i]->dynamicIndex = i;
        dynamics.pop_back();
        e.dynamicIndex = SIZE_MAX;
    }

    /// The shape the body collides with: its one solid's own shape when that solid sits on the
    /// body's object without an offset (no compound to walk), else the compound.
    btCollisionShape* SolidShapeOf(BodyEntry& e) {
        if (e.solids.empty()) return e.placeholder.get();
        if (e.solids.size() == 1) {
            const ColliderEntry& c = *e.solids[0];
            if (c.owner == e.owner && c.collider->center() == Vec3::Zero()) return c.shape.get();
        }
        return e.compound.get();
    }

    /// Rebuilds the body's solid shape from its solid colliders, keeping the compound object so
    /// that running contacts carry on.
    void RebuildCompound(BodyEntry& e) {
        btCompoundShape& cs = *e.compound;
        while (cs.getNumChildShapes() > 0)
            cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
        btTransform inv = ObjectPose(e.rb->transform()).inverse();
        for (size_t i = 0; i < e.solids.size(); ++i) {
            ColliderEntry* c = e.solids[i];
            c->compoundIndex = int(i);
            cs.addChildShape(inv * ColliderPose(*c->collider), c->shape.get());
        }
        bool wasInWorld = e.inWorld;
        btCollisionShape* shape = SolidShapeOf(e);
        if (e.body->getCollisionShape() != shape) {
            // Another shape (or joining or leaving the broadphase filters): re-add, so that
            // no pair keeps an algorithm made for the old shape.
            RemoveBodyFromWorld(e);
            e.body->setCollisionShape(shape);
        }
        cs.recalculateLocalAabb();
        ApplyMass(e);
        if (wasInWorld) {
            AddBodyToWorld(e);
            TakeLocalBox(*e.body, e.proxy.loose);
            PushBounds(e);
        }
    }

    /// Mass, kinematic switch, drag or constraints changed: a body turning kinematic or dynamic
    /// moves between Bullet's object list and the world's own objects.
    void SettingsChanged(BodyEntry& e) {
        bool inBulletList = e.body->getWorldArrayIndex() >= 0;
        if (e.inWorld && inBulletList == e.rb->isKinematic()) {
            RemoveBodyFromWorld(e);
            ApplyMass(e);
            AddBodyToWorld(e);
        } else {
            ApplyMass(e);
        }
    }

    BodyEntry* CreateBody(Rigidbody& rb) {
        BodyEntry* e = bodyArena.Create();
        e->rb = &rb;
        e->owner = &rb.sceneObject();
        e->compound = std::make_unique<btCompoundShape>(true, 1);
        e->placeholder = std::make_unique<btSphereShape>(0.001f);
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, e->placeholder.get());
        e->body.emplace(info);
        e->proxy.body = e;
        e->proxy.compoundOf = e;
        e->body->setUserPointer(&e->proxy);
        e->body->setWorldTransform(ObjectPose(rb.transform()));
        e->unturned = Unturned(rb.transform().rotation());
        e->body->setInterpolationWorldTransform(e->body->getWorldTransform());
        e->body->setLinearVelocity(ToBt(rb._pendingVelocity));
        e->body->setAngularVelocity(ToBt(rb._pendingAngularVelocity));
        e->version = rb.transform().version();
        e->scale = rb.transform().lossyScale();
        BodyEntry* raw = e;
        raw->index = bodies.size();
        bodies.push_back(e);
        orderStale = true;
        ApplyMass(*raw);
        AddBodyToWorld(*raw);
        return raw;
    }

    void DestroyBody(BodyEntry& e) {
        RemoveBodyFromWorld(e);
        orderStale = true;
        SetDynamic(e, false);
        size_t i = e.index;
        PHYSICS_ASSERT(i < bodies.size() && bodies[i] == &e, "a body entry sits at its index");
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
        bodies.pop_back();
        bodyArena.Destroy(&e);
    }

    // ---- colliders ----

    /// The nearest body up the collider's parent chain that may own it, made if needed.
    static Rigidbody* OwnerOf(const Collider& c, const Rigidbody* excluded) {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            for (const auto& comp : t->sceneObject().components()) {
                auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                if (rb && rb != excluded && !rb->IsDestroyed() && rb->isActiveAndEnabled()) return rb;
            }
        }
        return nullptr;
    }

    /// Builds the Bullet side of a collider under `body` (nullptr: static).
    void Attach(ColliderEntry& e, BodyEntry* body) {
        Collider& c = *e.collider;
        orderStale = true;
        e.body = body;
        e.proxy = Proxy{};
        e.proxy.body = body;
        e.proxy.single = &e;
        e.scale = c.transform().lossyScale();
        e.layer = c.sceneObject().layer();
        e.version = c.transform().version();
        e.offsetVersion = UINT64_MAX;
        e.shape = c.CreateShape(e.scale);
        if (!e.shape) return; // nothing to collide with; stays out of the simulation
        if (body && !c.isTrigger() && c.CanMoveWithBody()) {
            body->solids.push_back(&e);
            // A solid on the body's own object moves as the body: the body's sync looks after
            // it. One on a child object keeps its place in the compound through its own sync.
            if (e.owner != body->owner) AddOther(e);
            RebuildCompound(*body);
            return;
        }
        btCollisionObject& o = e.object.emplace();
        e.hasObject = true;
        o.setCollisionShape(e.shape.get());
        o.setUserPointer(&e.proxy);
        o.setWorldTransform(ColliderPose(c));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        int flags = c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (body) {
            o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            o.setActivationState(DISABLE_DEACTIVATION);
            body->riders.push_back(&e);
        } else {
            o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            o.setActivationState(ISLAND_SLEEPING);
            AddOther(e);
        }
        AddObject(o, e.layer);
        if (body) TakeOffset(e, o.getWorldTransform());
    }

    /// Remembers a rider's place on its body, so that while only the body moves the rider
    /// follows from the body's pose without walking its own parent chain.
    static void TakeOffset(ColliderEntry& e, const btTransform& pose) {
        BodyEntry& b = *e.body;
        e.offset = b.body->getWorldTransform().inverse() * pose;
        btQuaternion turn = e.offset.getRotation();
        e.offsetTurned = std::fabs(std::fabs(turn.w()) - 1.0f) > 1e-6f;
        if (!e.offsetTurned) e.offset.setBasis(btMatrix3x3::getIdentity());
        e.offsetOrigin = FromBt(e.offset.getOrigin());
        e.offsetVersion = e.version - b.version;
        e.bodyScaleVersion = b.scaleVersion;
    }

    void AddOther(ColliderEntry& e) {
        PHYSICS_ASSERT(e.otherIndex == SIZE_MAX, "a collider is in the static and solid list once");
        e.otherIndex = others.size();
        others.push_back(&e);
    }
    void RemoveOther(ColliderEntry& e) {
        size_t i = e.otherIndex;
        if (i == SIZE_MAX) return;
        PHYSICS_ASSERT(i < others.size() && others[i] == &e, "a collider sits at its index in the list");
        others[i] = others.back();
        others[i]->otherIndex = i;
        others.pop_back();
        e.otherIndex = SIZE_MAX;
    }

    void Detach(ColliderEntry& e) {
        orderStale = true;
        RemoveOther(e);
        if (e.object) {
            RemoveObject(*e.object);
            e.object.reset();
            e.hasObject = false;
            if (e.body) std::erase(e.body->riders, &e);
        } else if (e.body && e.compoundIndex >= 0) {
            std::erase(e.body->solids, &e);
            e.compoundIndex = -1;
            RebuildCompound(*e.body);
        }
        e.shape.reset();
        e.body = nullptr;
    }

    void ForgetPairs(const Collider& c) {
        uint64_t id = IdBits(c);
        size_t before = pairs.size();
        std::erase_if(pairs, [id](const PairState& p) { return p.key.a == id || p.key.b == id; });
        if (pairs.size() != before) SortPairs();
    }

    void SortPairs() {
        pairOrder.resize(pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i)
            pairOrder[i] = uint32_t(i);
        std::sort(pairOrder.begin(), pairOrder.end(),
                  [this](uint32_t x, uint32_t y) { return pairs[x].key < pairs[y].key; });
    }

    // ---- sync ----

    void RefreshFilters() {
        for (BodyEntry* b : bodies) {
            if (!b->inWorld) continue;
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
        for (ColliderEntry* c : colliders) {
            if (!c->object) continue;
            RemoveObject(*c->object);
            c->layer = c->collider->sceneObject().layer();
            AddObject(*c->object, c->layer);
        }
    }

    /// Pushes what code moved; the step's sync (`stepDt` > 0) also works out the velocities of
    /// kinematic bodies from their moves.
    void Sync(float stepDt = 0.0f) {
        if (matrixVersion != Physics::matrixVersion()) {
            matrixVersion = Physics::matrixVersion();
            RefreshFilters();
        }
        if (orderStale) BuildOrder();
        // The entries and transforms lie apart in memory, their addresses side by side in the
        // order: asking for those a few items ahead lets the fetches overlap.
        size_t n = order.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + PrefetchAhead < n) {
                const SyncItem& next = order[i + PrefetchAhead];
                const char* entry = next.body
                                        ? static_cast<const char*>(static_cast<const void*>(next.body))
                                        : static_cast<const char*>(static_cast<const void*>(next.collider));
                PrefetchEntry(entry);
                // The object's layer (just before its transform), the transform's parent and
                // version (at its start).
                const char* t = static_cast<const char*>(static_cast<const void*>(next.transform));
                Prefetch(t - 16);
                Prefetch(t + 16);
            }
            const SyncItem& item = order[i];
            if (item.body) {
                SyncBody(*item.body);
                if (stepDt > 0.0f && item.body->kinematicPending) SaveKinematicState(*item.body, stepDt);
            } else
                SyncCollider(*item.collider);
        }
        for (ColliderEntry* e : rebuilds) {
            BodyEntry* body = e->body;
            Detach(*e);
            Attach(*e, body);
        }
        rebuilds.clear();
    }

    /// The sync's visiting order: each body, then its riders (while the body's transform is
    /// at hand); then the colliders that ride nothing. Rebuilt after a change of the lists.
    void BuildOrder() {
        order.clear();
        for (BodyEntry* b : bodies) {
            order.push_back({b, nullptr, &b->owner->transform()});
            for (ColliderEntry* r : b->riders)
                order.push_back({nullptr, r, &r->owner->transform()});
        }
        for (ColliderEntry* c : others)
            order.push_back({nullptr, c, &c->owner->transform()});
        orderStale = false;
    }

    void SyncBody(BodyEntry& e) {
        const Transform& t = e.owner->transform();
        if (e.layer != e.owner->layer() && e.inWorld) {
            RemoveBodyFromWorld(e);
            AddBodyToWorld(e);
        }
        uint64_t v = t.version();
        if (v == e.version) return;
        e.version = v;
        Quat rotation = t.rotation();
        bool unturned = Unturned(rotation);
        btTransform pose = unturned ? btTransform(btMatrix3x3::getIdentity(), ToBt(t.position()))
                                    : ToBt(t.position(), rotation);
        if (!Finite(pose)) {
            // Moved by code to a place that is no place: the body stays where it was.
            if (!e.poseRefused)
                Log::Error("[Physics] " + e.owner->Path() + ": moved to a non-finite pose; ignored");
            e.poseRefused = true;
            return;
        }
        e.poseRefused = false;
        // Riders follow by their offset only while the body keeps its scale; solids on its
        // object are shapes built for that scale.
        Vec3 scale = t.lossyScale();
        if (!SameScale(scale, e.scale)) {
            e.scale = scale;
            ++e.scaleVersion;
            for (ColliderEntry* s : e.solids)
                if (s->owner == e.owner) rebuilds.push_back(s);
        }
        e.unturned = unturned;
        btRigidBody& b = e.body.value();
        b.setWorldTransform(pose);
        if (e.dynamicIndex != SIZE_MAX) { // dynamic (read here rather than from the component)
            // Moved by code: a teleport that keeps the velocity (and takes back a frozen body).
            b.setInterpolationWorldTransform(pose);
            if (e.frozen) {
                e.frozen = false;
                b.forceActivationState(ACTIVE_TAG);
            }
            b.activate(true);
        } else {
            MarkKinematicMoved(e);
        }
        PushBounds(e); // the step refreshes only what the simulation moves
    }

    /// Pushes a collider moved by code (or with its body); one whose layer or scale changed is
    /// queued to be built anew once the lists are walked.
    [[gnu::always_inline]] void SyncCollider(ColliderEntry& e) {
        if (!e.shape) return;
        const Transform& t = e.owner->transform();
        uint64_t v = t.version();
        int layer = e.owner->layer();
        if (v == e.version && layer == e.layer) return;
        BodyEntry* body = e.body;
        if (layer == e.layer && e.hasObject && body && v - body->version == e.offsetVersion &&
            e.bodyScaleVersion == body->scaleVersion) {
            // A rider of which only the body moved: placed from the body's pose.
            e.version = v;
            const btTransform& bodyPose = body->body.value().getWorldTransform();
            btTransform& pose = e.object.value().getWorldTransform();
            if (e.offsetTurned) {
                pose = bodyPose * e.offset;
            } else if (body->unturned) {
                pose.setBasis(bodyPose.getBasis());
                pose.setOrigin(bodyPose.getOrigin() + ToBt(e.offsetOrigin));
            } else {
                pose.setBasis(bodyPose.getBasis());
                pose.setOrigin(bodyPose(ToBt(e.offsetOrigin)));
            }
            PushRiderBounds(e);
            return;
        }
        SyncMovedCollider(e, v, layer);
    }

    /// The rest of a collider's sync: moved relative to its body, rescaled, or on another layer.
    [[gnu::noinline]] void SyncMovedCollider(ColliderEntry& e, uint64_t v, int layer) {
        const Transform& t = e.owner->transform();
        BodyEntry* body = e.body;
        if (layer != e.layer || !SameScale(t.lossyScale(), e.scale)) {
            e.version = v;
            rebuilds.push_back(&e);
            return;
        }
        e.version = v;
        if (e.object) {
            btTransform pose = ColliderPose(*e.collider);
            if (!Finite(pose)) return; // its body or object was refused the move
            e.object->setWorldTransform(pose);
            if (body) TakeOffset(e, pose);
            PushBounds(e);
        } else if (body && e.owner != body->owner) {
            // A solid on a child object: keep its place inside the body's shape.
            btTransform local = ObjectPose(body->rb->transform()).inverse() * ColliderPose(*e.collider);
            const btTransform& old = body->compound->getChildTransform(e.compoundIndex);
            btQuaternion dq = local.getRotation() - old.getRotation();
            if (Finite(local) &&
                (!(local.getOrigin() - old.getOrigin()).fuzzyZero() || dq.length2() > SIMD_EPSILON)) {
                body->compound->updateChildTransform(e.compoundIndex, local, true);
                TakeLocalBox(*body->body, body->proxy.loose);
                PushBounds(*body);
            }
        }
    }

    // ---- step ----

    void ApplyBodySettings(float dt) {
        btVector3 g = ToBt(Physics::gravity());
        for (BodyEntry* bp : dynamics) {
            BodyEntry& e = *bp; // a kinematic body's impact speed is its velocity now
            e.velocityBeforeStep = FromBt(e.body->getLinearVelocity());
            e.body->setGravity(e.rb->useGravity() ? g : btVector3(0, 0, 0));
            auto damping = [dt](float drag) {
                if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
                return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
            };
            e.body->setDamping(damping(e.rb->drag()), damping(e.rb->angularDrag()));
        }
    }

    /// Stops a body whose simulated state is no longer finite: back to its last good pose, at
    /// rest, reported once. It then meets others as an immovable thing rather than spreading
    /// its bad numbers through contacts.
    void Freeze(BodyEntry& e) {
        btRigidBody& b = *e.body;
        if (!e.frozen)
            Log::Error("[Physics] " + e.owner->Path() +
                       ": the simulation gave the body a non-finite state; stopped at its last pose");
        e.frozen = true;
        const Transform& t = e.rb->transform();
        btTransform last = ObjectPose(t);
        if (!Finite(last)) last = b.getInterpolationWorldTransform();
        if (!Finite(last)) last.setIdentity();
        b.setWorldTransform(last);
        e.unturned = Unturned(last.getBasis());
        b.setInterpolationWorldTransform(last);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        // Out of the simulation until code moves it: others still meet it where it stopped.
        b.forceActivationState(DISABLE_SIMULATION);
        PushBounds(e);
    }

    void WriteBack() {
        for (BodyEntry* bp : dynamics) {
            BodyEntry& e = *bp;
            if (e.frozen) {
                // Contacts may still push it; it stays put at rest until code moves it.
                e.body->setLinearVelocity(btVector3(0, 0, 0));
                e.body->setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            if (!e.body->isActive()) continue;
            const btTransform& pose = e.body->getWorldTransform();
            if (!Finite(pose) || !Finite(e.body->getLinearVelocity()) ||
                !Finite(e.body->getAngularVelocity())) {
                Freeze(e);
                continue;
            }
            Transform& t = e.rb->transform();
            Quat rotation = FromBt(pose.getRotation());
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), rotation);
            e.unturned = Unturned(pose.getBasis()); // its riders follow this pose
            e.version = t.version();
        }
    }

    // ---- contact events ----

    static ColliderEntry* Resolve(const Proxy* p, int index) {
        if (!p) return nullptr;
        if (p->single) return p->single;
        if (!p->compoundOf) return nullptr;
        const auto& s = p->compoundOf->solids;
        if (index >= 0 && size_t(index) < s.size()) return s[size_t(index)];
        return s.size() == 1 ? s[0] : nullptr;
    }

    void CollectTouches() {
        points.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // The solver's own reset of its per-object bookkeeping reaches only the objects in
            // Bullet's list; kinematic bodies it met are reset here, before the next step.
            for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
                if (o->getWorldArrayIndex() < 0) const_cast<btCollisionObject*>(o)->setCompanionId(-1);
            int count = m->getNumContacts();
            if (count == 0) continue;
            auto* pa = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
            auto* pb = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > TouchDistance) continue;
                ColliderEntry* a = Resolve(pa, pt.m_index0);
                ColliderEntry* b = Resolve(pb, pt.m_index1);
                if (!a || !b || a == b) continue;
                uint64_t ia = IdBits(*a->collider), ib = IdBits(*b->collider);
                RawPoint p;
                p.key = ia > ib ? PairKey{ib, ia} : PairKey{ia, ib};
                p.a = a;
                p.b = b;
                p.order = uint32_t(points.size());
                p.contact.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                p.contact.normal = FromBt(pt.m_normalWorldOnB);
                p.contact.separation = pt.getDistance();
                points.push_back(p);
            }
        }
        // One touch per pair: the points of a pair side by side, in the order Bullet gave them.
        std::sort(points.begin(), points.end(), [](const RawPoint& x, const RawPoint& y) {
            return x.key < y.key || (x.key == y.key && x.order < y.order);
        });
        touches.clear();
        contactPool.clear();
        for (size_t i = 0; i < points.size();) {
            Touch t;
            t.key = points[i].key;
            t.a = points[i].a;
            t.b = points[i].b;
            t.order = points[i].order;
            t.trigger = t.a->collider->isTrigger() || t.b->collider->isTrigger();
            t.first = uint32_t(contactPool.size());
            for (; i < points.size() && points[i].key == t.key; ++i) {
                if (t.trigger) continue;
                ContactPoint cp = points[i].contact;
                if (points[i].a != t.a) cp.normal = -cp.normal; // the same pair from the other side
                cp.thisCollider = t.a->collider;
                cp.otherCollider = t.b->collider;
                contactPool.push_back(cp);
            }
            t.count = uint32_t(contactPool.size()) - t.first;
            touches.push_back(t);
        }
        // Touches sorted by key now; their order of report is the order of their first point.
        touchOrder.resize(touches.size());
        for (size_t i = 0; i < touches.size(); ++i)
            touchOrder[i] = uint32_t(i);
        std::sort(touchOrder.begin(), touchOrder.end(),
                  [this](uint32_t x, uint32_t y) { return touches[x].order < touches[y].order; });
    }

    /// Merges this step's touches (by key) with the previous step's pairs (by key) into enter,
    /// stay and exit events, in report order: this step's pairs as Bullet reported them, then
    /// the pairs that ended in the order they were reported before.
    void BuildEvents() {
        events.clear();
        for (PairState& p : pairs)
            p.goesOn = false;
        // touches are sorted by key; pairOrder walks the previous pairs by key.
        size_t j = 0;
        for (Touch& t : touches) {
            while (j < pairOrder.size() && pairs[pairOrder[j]].key < t.key)
                ++j;
            t.previous = j < pairOrder.size() && pairs[pairOrder[j]].key == t.key ? int(pairOrder[j]) : -1;
        }
        nextPairs.clear();
        for (uint32_t k : touchOrder) {
            const Touch& t = touches[k];
            Phase phase = Phase::Enter;
            if (t.previous >= 0) {
                PairState& prev = pairs[size_t(t.previous)];
                prev.goesOn = true;
                if (prev.trigger == t.trigger)
                    phase = Phase::Stay;
                else
                    events.push_back({Phase::Exit, prev.trigger, prev.a, prev.b, 0, 0});
            }
            events.push_back({phase, t.trigger, t.a->collider, t.b->collider, t.first, t.count});
            PairState next;
            next.key = t.key;
            next.a = t.a->collider;
            next.b = t.b->collider;
            next.trigger = t.trigger;
            nextPairs.push_back(next);
        }
        for (const PairState& p : pairs)
            if (!p.goesOn) events.push_back({Phase::Exit, p.trigger, p.a, p.b, 0, 0});
        pairs.swap(nextPairs);
        SortPairs();
    }

    static bool Live(const Ref<Collider>& c) { return c && c->_entry; }

    /// Calls the event's hook on the components of `target`, from the world's own list of
    /// receivers (callbacks may add or remove components meanwhile).
    void Deliver(SceneObject& target, const Event& ev, Collider& other, const Collision* collision,
                 const Ref<Collider>& self) {
        receivers.clear();
        for (const auto& c : target.components())
            receivers.emplace_back(c.get());
        for (size_t i = 0; i < receivers.size(); ++i) {
            if (!Live(self) || !other._entry) return;
            Component* c = receivers[i].get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (ev.trigger) {
                if (ev.phase == Phase::Enter)
                    c->OnTriggerEnter(other);
                else if (ev.phase == Phase::Stay)
                    c->OnTriggerStay(other);
                else
                    c->OnTriggerExit(other);
            } else {
                if (ev.phase == Phase::Enter)
                    c->OnCollisionEnter(*collision);
                else if (ev.phase == Phase::Stay)
                    c->OnCollisionStay(*collision);
                else
                    c->OnCollisionExit(*collision);
            }
        }
    }

    /// A dynamic body's velocity before the step that made the contact; a kinematic body's now.
    static Vec3 ImpactVelocity(const Rigidbody* rb) {
        if (!rb || !rb->_entry) return Vec3();
        return rb->isKinematic() ? rb->velocity() : rb->_entry->velocityBeforeStep;
    }

    void DeliverSide(const Event& ev, const Ref<Collider>& self, const Ref<Collider>& other,
                     bool flipContacts) {
        if (!Live(self) || !Live(other)) return;
        if (!ev.trigger) {
            Rigidbody* mine = self->attachedRigidbody();
            Rigidbody* theirs = other->attachedRigidbody();
            collision.collider = other.get();
            collision.rigidbody = theirs;
            collision.relativeVelocity = ImpactVelocity(mine) - ImpactVelocity(theirs);
            // Into the list's kept memory: no allocation once it has held this many points.
            auto from = contactPool.begin() + ptrdiff_t(ev.first);
            collision.contacts.assign(from, from + ptrdiff_t(ev.count));
            if (flipContacts)
                for (ContactPoint& cp : collision.contacts) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
        }
        SceneObject* own = &self->sceneObject();
        Rigidbody* body = self->attachedRigidbody();
        SceneObject* bodyObject = body ? &body->sceneObject() : nullptr;
        Deliver(*own, ev, *other, &collision, self);
        if (bodyObject && bodyObject != own && Live(self) && Live(other))
            Deliver(*bodyObject, ev, *other, &collision, self);
    }

    void Dispatch() {
        for (const Event& ev : events) {
            DeliverSide(ev, ev.a, ev.b, false);
            DeliverSide(ev, ev.b, ev.a, true);
        }
    }

    // ---- queries ----

    static bool QueryAccepts(const btBroadphaseProxy* proxy, uint32_t layerMask) {
        if (!(uint32_t(proxy->m_collisionFilterGroup) & layerMask)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* p = static_cast<const Proxy*>(o->getUserPointer());
        if (!p) return false;
        if (p->single) return Physics::queriesHitTriggers() || !p->single->collider->isTrigger();
        return p->compoundOf && !p->compoundOf->solids.empty();
    }
};

} // namespace physics

// ---- the world's public face ----

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), _impl(std::make_unique<WorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components still registered (a world torn down before its scene's objects) let go.
    for (ColliderEntry* c : _impl->colliders) {
        _impl->Detach(*c);
        c->collider->_entry = nullptr;
        c->collider->_world = nullptr;
        _impl->colliderArena.Destroy(c);
    }
    _impl->colliders.clear();
    for (BodyEntry* b : _impl->bodies) {
        _impl->RemoveBodyFromWorld(*b);
        b->rb->_entry = nullptr;
        b->rb->_world = nullptr;
        _impl->bodyArena.Destroy(b);
    }
    _impl->bodies.clear();
}

size_t PhysicsWorld::bodyCount() const {
    return _impl->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return _impl->colliders.size();
}
size_t PhysicsWorld::touchingPairCount() const {
    return _impl->pairs.size();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._entry) {
        PHYSICS_ASSERT(rb._world == this && rb._entry->rb == &rb,
                       "a body is registered with one world, once");
        return;
    }
    BodyEntry* e = _impl->CreateBody(rb);
    rb._entry = e;
    rb._world = this;
    // Colliders already registered below this body now belong to it.
    for (Collider* c : rb.GetComponentsInChildren<Collider>()) {
        if (!c->_entry) continue;
        if (WorldImpl::OwnerOf(*c, nullptr) != &rb) continue;
        _impl->Detach(*c->_entry);
        _impl->Attach(*c->_entry, e);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* e = rb._entry;
    if (!e) return;
    PHYSICS_ASSERT(rb._world == this && e->rb == &rb, "a body leaves the world it is registered with");
    std::vector<ColliderEntry*> owned = e->solids;
    owned.insert(owned.end(), e->riders.begin(), e->riders.end());
    for (ColliderEntry* c : owned)
        _impl->Detach(*c);
    // Velocity survives for a body that comes back.
    rb._pendingVelocity = FromBt(e->body->getLinearVelocity());
    rb._pendingAngularVelocity = FromBt(e->body->getAngularVelocity());
    rb._entry = nullptr;
    rb._world = nullptr;
    _impl->DestroyBody(*e);
    // The colliders fall to the next body up, or become static.
    for (ColliderEntry* c : owned) {
        Rigidbody* owner = WorldImpl::OwnerOf(*c->collider, &rb);
        BodyEntry* be = nullptr;
        if (owner) {
            if (!owner->_entry) AddBody(*owner);
            be = owner->_entry;
        }
        if (c->collider->_entry == c && !c->shape) _impl->Attach(*c, be);
    }
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (!rb._entry) return;
    PHYSICS_ASSERT(rb._entry->rb == &rb, "a body's entry points back at it");
    _impl->SettingsChanged(*rb._entry);
}

void PhysicsWorld::KinematicVelocitySet(Rigidbody& rb) {
    if (rb._entry && rb.isKinematic()) _impl->MarkKinematicMoved(*rb._entry);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._entry) {
        PHYSICS_ASSERT(c._world == this && c._entry->collider == &c,
                       "a collider is registered with one world, once");
        return;
    }
    Rigidbody* owner = WorldImpl::OwnerOf(c, nullptr);
    BodyEntry* body = nullptr;
    if (owner) {
        if (!owner->_entry) AddBody(*owner); // its enable hook has not run yet (templates)
        body = owner->_entry;
    }
    ColliderEntry* raw = _impl->colliderArena.Create();
    raw->collider = &c;
    raw->owner = &c.sceneObject();
    raw->index = _impl->colliders.size();
    _impl->colliders.push_back(raw);
    c._entry = raw;
    c._world = this;
    _impl->Attach(*raw, body);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
    PHYSICS_ASSERT(c._world == this && e->collider == &c,
                   "a collider leaves the world it is registered with");
    _impl->Detach(*e);
    _impl->ForgetPairs(c);
    c._entry = nullptr;
    c._world = nullptr;
    size_t i = e->index;
    auto& list = _impl->colliders;
    PHYSICS_ASSERT(i < list.size() && list[i] == e, "a collider entry sits at its index");
    std::swap(list[i], list.back());
    list[i]->index = i;
    list.pop_back();
    _impl->colliderArena.Destroy(e);
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
    PHYSICS_ASSERT(e->collider == &c, "a collider's entry points back at it");
    Rigidbody* owner = WorldImpl::OwnerOf(c, nullptr);
    _impl->Detach(*e);
    BodyEntry* body = nullptr;
    if (owner) {
        if (!owner->_entry) AddBody(*owner);
        body = owner->_entry;
    }
    _impl->Attach(*e, body);
}

void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}

void PhysicsWorld::FixedStep(float dt) {
    _impl->Sync(dt);
    _impl->ApplyBodySettings(dt);
    _impl->world.stepSimulation(dt, 0, dt);
    _impl->WriteBack();
    _impl->CollectTouches();
    _impl->BuildEvents();
    _impl->Dispatch();
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return WorldImpl::QueryAccepts(proxy, layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= m_closestHitFraction)
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t layerMask;
    int triangle = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* query, Collider** out, int cap, uint32_t mask)
        : self(query), results(out), capacity(cap), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return count < capacity && WorldImpl::QueryAccepts(proxy, layerMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.0f || count >= capacity) return 0;
        bool firstIsQuery = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = firstIsQuery ? index1 : index0;
        ColliderEntry* e = WorldImpl::Resolve(static_cast<const Proxy*>(other->getUserPointer()), index);
        if (!e) return 0;
        if (!Physics::queriesHitTriggers() && e->collider->isTrigger()) return 0;
        for (int i = 0; i < count; ++i)
            if (results[i] == e->collider) return 0;
        results[count++] = e->collider;
        return 0;
    }
    const btCollisionObject* self;
    Collider** results;
    int capacity;
    uint32_t layerMask;
    int count = 0;
};

} // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RayHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RayHit{};
    if (!(maxDistance > 0.0f)) return false;
    float length = std::min(maxDistance, Physics::MaxRayDistance);
    Vec3 dir = ray.direction.Normalized();
    if (dir == Vec3::Zero()) return false;
    _impl->Sync();
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
    RayCallback cb(from, to, layerMask);
    _impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* p = static_cast<const Proxy*>(cb.m_collisionObject->getUserPointer());
    int index = p && p->single ? -1 : cb.triangle;
    ColliderEntry* e = WorldImpl::Resolve(p, index);
    if (!e) return false;
    hit.collider = e->collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * length;
    if (p && p->single) hit.textureCoord = e->collider->TextureCoordAt(cb.triangle, hit.point);
    return true;
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, Collider** results, int capacity,
                             uint32_t layerMask) {
    if (!results || capacity <= 0) return 0;
    _impl->Sync();
    Vec3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    btBoxShape box(ToBt(h));
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(ToBt(center, rotation.Normalized()));
    OverlapCallback cb(&query, results, capacity, layerMask);
    _impl->world.contactTest(&query, cb);
    return cb.count;
}

} // namespace engine
