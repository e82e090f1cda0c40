// Rigidbodies in the world: their entries, mass and kinematic switch, their solid
// shape built from their colliders, and the per-step settings (gravity, drag).
#include "PhysicsWorld.h"
#include "WorldImpl.h"
#include "core/Assert.h"
#include "core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

void WorldImpl::AddBodyToWorld(BodyEntry& e) {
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

void WorldImpl::RemoveBodyFromWorld(BodyEntry& e) {
    if (!e.inWorld) return;
    RemoveObject(*e.body);
    e.inWorld = false;
}

btVector3 WorldImpl::LocalInertia(BodyEntry& e, float mass) {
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

void WorldImpl::ApplyMass(BodyEntry& e) {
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
            b.setInterpolationWorldTransform(btTransform(btMatrix3x3::getIdentity(), ToBt(e.savedOrigin)));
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

void WorldImpl::SetDynamic(BodyEntry& e, bool dynamic) {
    if (dynamic == e.dynamicSlot.IsSet()) return;
    if (dynamic)
        dynamics.Add(e.dynamicSlot, &e);
    else
        dynamics.Remove(e.dynamicSlot);
}

btCollisionShape* WorldImpl::SolidShapeOf(BodyEntry& e) {
    if (e.solids.empty()) return e.placeholder.get();
    if (e.solids.size() == 1) {
        const ColliderEntry& c = *e.solids[0];
        if (c.owner == e.owner && c.collider->center() == Vec3::Zero()) return c.shape.get();
    }
    return e.compound.get();
}

void WorldImpl::RebuildCompound(BodyEntry& e) {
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

void WorldImpl::SettingsChanged(BodyEntry& e) {
    bool inBulletList = e.body->getWorldArrayIndex() >= 0;
    if (e.inWorld && inBulletList == e.rb->isKinematic()) {
        RemoveBodyFromWorld(e);
        ApplyMass(e);
        AddBodyToWorld(e);
    } else {
        ApplyMass(e);
    }
}

BodyEntry* WorldImpl::CreateBody(Rigidbody& rb) {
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
    bodies.Add(raw->slot, e);
    orderStale = true;
    ApplyMass(*raw);
    AddBodyToWorld(*raw);
    return raw;
}

void WorldImpl::DestroyBody(BodyEntry& e) {
    RemoveBodyFromWorld(e);
    orderStale = true;
    SetDynamic(e, false);
    bodies.Remove(e.slot);
    bodyArena.Destroy(&e);
}

void WorldImpl::ApplyBodySettings(float dt) {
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

} // namespace engine::physics

namespace engine {

using namespace physics;

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._entry) {
        ENGINE_ASSERT(rb._world == this && rb._entry->rb == &rb, "a body is registered with one world, once");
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
    ENGINE_ASSERT(rb._world == this && e->rb == &rb, "a body leaves the world it is registered with");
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
    ENGINE_ASSERT(rb._entry->rb == &rb, "a body's entry points back at it");
    _impl->SettingsChanged(*rb._entry);
}

void PhysicsWorld::KinematicVelocitySet(Rigidbody& rb) {
    if (rb._entry && rb.isKinematic()) _impl->MarkKinematicMoved(*rb._entry);
}

} // namespace engine
