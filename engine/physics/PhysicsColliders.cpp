// Colliders in the world: which body owns each, its Bullet side (a solid in its body's
// shape, or an object of its own that rides its body or stands still), built and taken down.
#include "PhysicsWorld.h"
#include "WorldImpl.h"
#include "core/Assert.h"

namespace engine::physics {

Rigidbody* WorldImpl::OwnerOf(const Collider& c, const Rigidbody* excluded) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->sceneObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb != excluded && !rb->IsDestroyed() && rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

void WorldImpl::Attach(ColliderEntry& e, BodyEntry* body) {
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

void WorldImpl::TakeOffset(ColliderEntry& e, const btTransform& pose) {
    BodyEntry& b = *e.body;
    e.offset = b.body->getWorldTransform().inverse() * pose;
    btQuaternion turn = e.offset.getRotation();
    e.offsetTurned = std::fabs(std::fabs(turn.w()) - 1.0f) > 1e-6f;
    if (!e.offsetTurned) e.offset.setBasis(btMatrix3x3::getIdentity());
    e.offsetOrigin = FromBt(e.offset.getOrigin());
    e.offsetVersion = e.version - b.version;
    e.bodyScaleVersion = b.scaleVersion;
}

void WorldImpl::AddOther(ColliderEntry& e) {
    others.Add(e.otherSlot, &e);
}

void WorldImpl::RemoveOther(ColliderEntry& e) {
    if (e.otherSlot.IsSet()) others.Remove(e.otherSlot);
}

void WorldImpl::Detach(ColliderEntry& e) {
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

} // namespace engine::physics

namespace engine {

using namespace physics;

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._entry) {
        ENGINE_ASSERT(c._world == this && c._entry->collider == &c,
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
    _impl->colliders.Add(raw->slot, raw);
    _impl->ReserveContacts(_impl->colliders.size());
    c._entry = raw;
    c._world = this;
    _impl->Attach(*raw, body);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
    ENGINE_ASSERT(c._world == this && e->collider == &c, "a collider leaves the world it is registered with");
    _impl->Detach(*e);
    _impl->ForgetPairs(c);
    c._entry = nullptr;
    c._world = nullptr;
    _impl->colliders.Remove(e->slot);
    _impl->colliderArena.Destroy(e);
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    ColliderEntry* e = c._entry;
    if (!e) return;
    ENGINE_ASSERT(e->collider == &c, "a collider's entry points back at it");
    Rigidbody* owner = WorldImpl::OwnerOf(c, nullptr);
    _impl->Detach(*e);
    BodyEntry* body = nullptr;
    if (owner) {
        if (!owner->_entry) AddBody(*owner);
        body = owner->_entry;
    }
    _impl->Attach(*e, body);
}

} // namespace engine
