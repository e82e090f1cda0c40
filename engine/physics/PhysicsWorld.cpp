// Sections: world set-up · filters · bodies · colliders · sync · step · contact events ·
// queries.
#include "PhysicsWorld.h"

#include "Collider.h"
#include "Collision.h"
#include "DynamicsWorld.h"
#include "LayeredBroadphase.h"
#include "Physics.h"
#include "PhysicsEntries.h"
#include "Rigidbody.h"
#include "core/Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

using namespace physics;

Transform& Collision::transform() const {
    return collider->transform();
}

namespace physics {

namespace {

/// Contact points this close count as touching (a rolling ball flickers at 0).
constexpr float TouchDistance = 0.01f;
/// Sync visits every body and collider each step, and their objects lie scattered in memory:
/// asking for the objects of entries this far ahead early lets those fetches overlap.
constexpr size_t PrefetchAhead = 8;

inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

struct PairKey {
    uint64_t a = 0, b = 0;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};
uint64_t IdBits(const Object& o) {
    return (uint64_t(o.id().generation) << 32) | o.id().index;
}

/// One touching pair found after a step, with `a` as Bullet reported it first.
struct Touch {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> contacts; // as seen from a
};

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
};

enum class Phase { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    std::vector<ContactPoint> contacts; // as seen from a
};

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

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;

    std::vector<Touch> touches;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs; // touching after the last step
    std::vector<PairKey> pairOrder;                            // the same, in report order
    // Scratch of the step's bookkeeping, kept so that its memory is reused.
    std::unordered_map<PairKey, size_t, PairKeyHash> touchIndex;
    std::unordered_map<PairKey, PairState, PairKeyHash> nextPairs;
    std::vector<PairKey> nextOrder;
    std::vector<Event> events;
    uint64_t matrixVersion = UINT64_MAX;

    WorldImpl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Objects are added with the filters of the matrix as it stands now.
        matrixVersion = Physics::matrixVersion();
    }

    // ---- filters ----

    static int Group(int layer) { return layer >= 0 && layer < Physics::LayerCount ? int(1u << layer) : 0; }
    static int Mask(int layer) { return int(Physics::CollisionMask(layer)); }

    void AddObject(btCollisionObject& o, int layer) {
        if (auto* rb = btRigidBody::upcast(&o))
            world.addRigidBody(rb, Group(layer), Mask(layer));
        else
            world.addCollisionObject(&o, Group(layer), Mask(layer));
    }
    void RemoveObject(btCollisionObject& o) {
        if (!o.getBroadphaseHandle()) return;
        if (auto* rb = btRigidBody::upcast(&o))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(&o);
    }

    // ---- bodies ----

    void AddBodyToWorld(BodyEntry& e) {
        if (e.inWorld) return;
        e.layer = e.rb->sceneObject().layer();
        if (e.solids.empty()) {
            // A body without solids still moves but meets nothing.
            world.addRigidBody(e.body.get(), 0, 0);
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
        } else {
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
        bool hadSolids = e.body->getCollisionShape() == e.compound.get();
        bool hasSolids = !e.solids.empty();
        if (hadSolids != hasSolids) {
            // Joining or leaving the broadphase filters: re-add with the right groups.
            RemoveBodyFromWorld(e);
            e.body->setCollisionShape(hasSolids ? static_cast<btCollisionShape*>(e.compound.get())
                                                : e.placeholder.get());
        }
        cs.recalculateLocalAabb();
        ApplyMass(e);
        if (wasInWorld) {
            AddBodyToWorld(e);
            world.updateSingleAabb(e.body.get());
        }
    }

    BodyEntry* CreateBody(Rigidbody& rb) {
        auto e = std::make_unique<BodyEntry>();
        e->rb = &rb;
        e->owner = &rb.sceneObject();
        e->compound = std::make_unique<btCompoundShape>(true, 1);
        e->placeholder = std::make_unique<btSphereShape>(0.001f);
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, e->placeholder.get());
        e->body = std::make_unique<btRigidBody>(info);
        e->proxy.body = e.get();
        e->proxy.compoundOf = e.get();
        e->body->setUserPointer(&e->proxy);
        e->body->setWorldTransform(ObjectPose(rb.transform()));
        e->body->setInterpolationWorldTransform(e->body->getWorldTransform());
        e->body->setLinearVelocity(ToBt(rb._pendingVelocity));
        e->body->setAngularVelocity(ToBt(rb._pendingAngularVelocity));
        e->version = rb.transform().version();
        ApplyMass(*e);
        BodyEntry* raw = e.get();
        raw->index = bodies.size();
        bodies.push_back(std::move(e));
        bodyOf[&rb] = raw;
        AddBodyToWorld(*raw);
        return raw;
    }

    void DestroyBody(BodyEntry& e) {
        RemoveBodyFromWorld(e);
        bodyOf.erase(e.rb);
        size_t i = e.index;
        std::swap(bodies[i], bodies.back());
        bodies[i]->index = i;
        bodies.pop_back(); // frees e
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
        e.body = body;
        e.proxy = Proxy{};
        e.proxy.body = body;
        e.proxy.single = &e;
        e.scale = c.transform().lossyScale();
        e.layer = c.sceneObject().layer();
        e.version = c.transform().version();
        e.shape = c.CreateShape(e.scale);
        if (!e.shape) return; // nothing to collide with; stays out of the simulation
        if (body && !c.isTrigger() && c.CanMoveWithBody()) {
            body->solids.push_back(&e);
            RebuildCompound(*body);
            return;
        }
        e.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *e.object;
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
        }
        AddObject(o, e.layer);
        world.updateSingleAabb(&o);
    }

    void Detach(ColliderEntry& e) {
        if (e.object) {
            RemoveObject(*e.object);
            e.object.reset();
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
        std::erase_if(pairs, [id](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
        std::erase_if(pairOrder, [id](const PairKey& k) { return k.a == id || k.b == id; });
        for (Touch& t : touches)
            if (t.key.a == id || t.key.b == id) t.a = t.b = nullptr;
    }

    // ---- sync ----

    void RefreshFilters() {
        for (auto& b : bodies) {
            if (!b->inWorld) continue;
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
        for (auto& c : colliders) {
            if (!c->object) continue;
            RemoveObject(*c->object);
            c->layer = c->collider->sceneObject().layer();
            AddObject(*c->object, c->layer);
        }
    }

    void Sync() {
        if (matrixVersion != Physics::matrixVersion()) {
            matrixVersion = Physics::matrixVersion();
            RefreshFilters();
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (i + PrefetchAhead < bodies.size()) Prefetch(bodies[i + PrefetchAhead].get());
            if (i + PrefetchAhead / 2 < bodies.size()) {
                const BodyEntry& next = *bodies[i + PrefetchAhead / 2];
                Prefetch(&next.owner->transform());
                Prefetch(&next.body->getWorldTransform());
            }
            BodyEntry& e = *bodies[i];
            const Transform& t = e.owner->transform();
            if (e.layer != e.owner->layer() && e.inWorld) {
                RemoveBodyFromWorld(e);
                AddBodyToWorld(e);
            }
            uint64_t v = t.version();
            if (v == e.version) continue;
            e.version = v;
            btTransform pose = ObjectPose(t);
            btRigidBody& b = *e.body;
            b.setWorldTransform(pose);
            if (!e.rb->isKinematic()) {
                // Moved by code: a teleport that keeps the velocity.
                b.setInterpolationWorldTransform(pose);
                b.activate(true);
            }
            world.updateSingleAabb(&b); // the step refreshes only what the simulation moves
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            if (i + PrefetchAhead < colliders.size()) Prefetch(colliders[i + PrefetchAhead].get());
            if (i + PrefetchAhead / 2 < colliders.size()) {
                const ColliderEntry& next = *colliders[i + PrefetchAhead / 2];
                Prefetch(&next.owner->transform());
                if (next.object) Prefetch(&next.object->getWorldTransform());
            }
            ColliderEntry& e = *colliders[i];
            if (!e.shape) continue;
            const Transform& t = e.owner->transform();
            uint64_t v = t.version();
            int layer = e.owner->layer();
            if (v == e.version && layer == e.layer) continue;
            if (!SameScale(t.lossyScale(), e.scale) || layer != e.layer) {
                BodyEntry* body = e.body;
                Detach(e);
                Attach(e, body);
                continue;
            }
            e.version = v;
            if (e.object) {
                e.object->setWorldTransform(ColliderPose(*e.collider));
                world.updateSingleAabb(e.object.get());
            } else if (e.body && &e.collider->sceneObject() != &e.body->rb->sceneObject()) {
                // A solid on a child object: keep its place inside the body's shape.
                btTransform local = ObjectPose(e.body->rb->transform()).inverse() * ColliderPose(*e.collider);
                const btTransform& old = e.body->compound->getChildTransform(e.compoundIndex);
                btQuaternion dq = local.getRotation() - old.getRotation();
                if (!(local.getOrigin() - old.getOrigin()).fuzzyZero() || dq.length2() > SIMD_EPSILON) {
                    e.body->compound->updateChildTransform(e.compoundIndex, local, true);
                    world.updateSingleAabb(e.body->body.get());
                }
            }
        }
    }

    // ---- step ----

    void ApplyBodySettings(float dt) {
        btVector3 g = ToBt(Physics::gravity());
        for (auto& bp : bodies) {
            BodyEntry& e = *bp;
            e.velocityBeforeStep = FromBt(e.body->getLinearVelocity());
            if (e.rb->isKinematic()) continue;
            e.body->setGravity(e.rb->useGravity() ? g : btVector3(0, 0, 0));
            auto damping = [dt](float drag) {
                if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
                return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
            };
            e.body->setDamping(damping(e.rb->drag()), damping(e.rb->angularDrag()));
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyEntry& e = *bp;
            if (e.rb->isKinematic() || !e.body->isActive()) continue;
            const btTransform& pose = e.body->getWorldTransform();
            Transform& t = e.rb->transform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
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
        touches.clear();
        touchIndex.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            auto* pa = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
            auto* pb = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > TouchDistance) continue;
                ColliderEntry* a = Resolve(pa, pt.m_index0);
                ColliderEntry* b = Resolve(pb, pt.m_index1);
                if (!a || !b || a == b) continue;
                bool flip = IdBits(*a->collider) > IdBits(*b->collider);
                PairKey key = flip ? PairKey{IdBits(*b->collider), IdBits(*a->collider)}
                                   : PairKey{IdBits(*a->collider), IdBits(*b->collider)};
                auto [it, fresh] = touchIndex.emplace(key, touches.size());
                if (fresh) {
                    Touch t;
                    t.key = key;
                    t.a = a;
                    t.b = b;
                    t.trigger = a->collider->isTrigger() || b->collider->isTrigger();
                    touches.push_back(std::move(t));
                }
                Touch& t = touches[it->second];
                if (t.trigger) continue;
                bool aIsA = t.a == a; // the same pair may come from several manifolds
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(aIsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
                cp.separation = pt.getDistance();
                cp.thisCollider = t.a->collider;
                cp.otherCollider = t.b->collider;
                t.contacts.push_back(cp);
            }
        }
    }

    void BuildEvents() {
        events.clear();
        std::unordered_map<PairKey, PairState, PairKeyHash>& next = nextPairs;
        next.clear();
        nextOrder.clear();
        for (Touch& t : touches) {
            if (!t.a || !t.b) continue;
            auto prev = pairs.find(t.key);
            Phase phase = Phase::Enter;
            if (prev != pairs.end()) {
                if (prev->second.trigger == t.trigger)
                    phase = Phase::Stay;
                else
                    events.push_back({Phase::Exit, prev->second.trigger, prev->second.a, prev->second.b, {}});
            }
            events.push_back({phase, t.trigger, t.a->collider, t.b->collider, std::move(t.contacts)});
            next.emplace(t.key, PairState{t.a->collider, t.b->collider, t.trigger});
            nextOrder.push_back(t.key);
        }
        for (const PairKey& k : pairOrder) {
            if (next.count(k)) continue;
            const PairState& s = pairs[k];
            events.push_back({Phase::Exit, s.trigger, s.a, s.b, {}});
        }
        pairs.swap(next);
        pairOrder.swap(nextOrder);
    }

    static bool Live(const Ref<Collider>& c) { return c && c->_entry; }

    static void Deliver(SceneObject& target, const Event& ev, Collider& other, const Collision* collision,
                        const Ref<Collider>& self) {
        std::vector<Ref<Component>> receivers;
        for (const auto& c : target.components())
            receivers.emplace_back(c.get());
        for (const Ref<Component>& r : receivers) {
            if (!Live(self) || !other._entry) return;
            Component* c = r.get();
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

    static void DeliverSide(const Event& ev, const Ref<Collider>& self, const Ref<Collider>& other,
                            bool flipContacts) {
        if (!Live(self) || !Live(other)) return;
        Collision collision;
        if (!ev.trigger) {
            Rigidbody* mine = self->attachedRigidbody();
            Rigidbody* theirs = other->attachedRigidbody();
            collision.collider = other.get();
            collision.rigidbody = theirs;
            collision.relativeVelocity = ImpactVelocity(mine) - ImpactVelocity(theirs);
            collision.contacts = ev.contacts;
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
    for (auto& c : _impl->colliders) {
        _impl->Detach(*c);
        c->collider->_entry = nullptr;
        c->collider->_world = nullptr;
    }
    _impl->colliders.clear();
    for (auto& b : _impl->bodies) {
        _impl->RemoveBodyFromWorld(*b);
        b->rb->_entry = nullptr;
        b->rb->_world = nullptr;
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
    if (rb._entry) return;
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
    if (rb._entry) _impl->ApplyMass(*rb._entry);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._entry) return;
    Rigidbody* owner = WorldImpl::OwnerOf(c, nullptr);
    BodyEntry* body = nullptr;
    if (owner) {
        if (!owner->_entry) AddBody(*owner); // its enable hook has not run yet (templates)
        body = owner->_entry;
    }
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->owner = &c.sceneObject();
    e->index = _impl->colliders.size();
    ColliderEntry* raw = e.get();
    _impl->colliders.push_back(std::move(e));
    c._entry = raw;
    c._world = this;
    _impl->Attach(*raw, body);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
    _impl->Detach(*e);
    _impl->ForgetPairs(c);
    c._entry = nullptr;
    c._world = nullptr;
    size_t i = e->index;
    auto& list = _impl->colliders;
    std::swap(list[i], list.back());
    list[i]->index = i;
    list.pop_back();
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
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
    _impl->Sync();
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
