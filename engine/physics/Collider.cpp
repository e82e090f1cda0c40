/*
 * Ties a collider's time in the simulation to its component: enabling registers it with the
 * PhysicsWorld, disabling or destruction removes it, and changed settings rebuild it. Calls to the
 * world go through only while _world is set, so setters on an unregistered collider just store
 * their value.
 */
#include "Collider.h"

#include "PhysicsEntries.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "core/Scene.h"

namespace engine {

Collider::~Collider() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    scene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (_world) _world->RebuildCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    _center = center;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return _entry && _entry->body ? _entry->body->rb : nullptr;
}

Bounds Collider::bounds() const {
    if (!_entry || !_entry->shape) return Bounds(transform().position(), Vec3::Zero());
    const Transform& t = transform();
    if (!physics::SameScale(t.lossyScale(), _entry->scale)) {
        // Rescaled since the last step: rebuild the shape now rather than report stale bounds.
        _world->RebuildCollider(*const_cast<Collider*>(this));
        // CreateShape may return nullptr at the new scale, as for a box flattened to zero, so
        // entry and shape are checked again.
        if (!_entry || !_entry->shape) return Bounds(t.position(), Vec3::Zero());
    }
    btVector3 lo, hi;
    // Uses the transform as it is now, so the box is current even before the next step.
    _entry->shape->getAabb(physics::ToBt(t.TransformPoint(_center), t.rotation()), lo, hi);
    return Bounds::FromMinMax(physics::FromBt(lo), physics::FromBt(hi));
}

} // namespace engine
