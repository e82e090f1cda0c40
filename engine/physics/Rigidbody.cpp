/*
 * Holds a body's settings and passes its motion to and from a Bullet rigid body. Enabling clamps
 * the settings and joins the PhysicsWorld; while `_entry` is null, velocities wait in the pending
 * fields and forces are dropped. Setters of floats, vectors and rotations refuse non-finite input
 * before storing or applying it. Position and rotation go through the transform, velocity straight
 * to the Bullet body, which must then be woken by hand.
 */
#include "Rigidbody.h"

#include "PhysicsEntries.h"
#include "PhysicsWorld.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

ROLLPAINT_COMPONENT(Rigidbody)

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(Quat q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

std::string Text(float v) {
    return std::to_string(v);
}
std::string Text(Vec3 v) {
    return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")";
}
std::string Text(Quat q) {
    return "(" + Text(q.x) + ", " + Text(q.y) + ", " + Text(q.z) + ", " + Text(q.w) + ")";
}

/// Reports a setter's bad value, naming the body's object.
void Report(const Rigidbody& rb, const char* setter, const std::string& problem) {
    Log::Error("[Physics] " + rb.sceneObject().Path() + ": " + setter + " " + problem);
}

/// A non-finite value would spread through every body it touches: refused with one error.
template <class T> bool Refused(const Rigidbody& rb, const char* setter, T value) {
    // Overloads of Finite and Text are picked by T, and one bad component refuses the whole value:
    // (1, NaN, 0) changes nothing, not even x.
    if (Finite(value)) return false;
    Report(rb, setter, Text(value) + " is not finite; ignored");
    return true;
}

} // namespace

void Rigidbody::DeclareFields(FieldList<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::_mass, FieldRange::Mass);
    f.Add("isKinematic", &Rigidbody::_isKinematic);
    f.Add("useGravity", &Rigidbody::_useGravity);
    f.Add("drag", &Rigidbody::_drag, FieldRange::NonNegative);
    f.Add("angularDrag", &Rigidbody::_angularDrag, FieldRange::NonNegative);
    // The upper bound is all six freeze bits together: 2 + 4 + 8 + 16 + 32 + 64 = 126.
    f.Add("constraints", &Rigidbody::_constraints, {0.0f, FreezePosition | FreezeRotation});
}

void Rigidbody::OnEnable() {
    // Declared fields point straight at the members, so a value can arrive here without the
    // setters' checks. Clamping comes before AddBody so that the world sees the raised values.
    _mass = std::max(_mass, MinMass);
    _drag = std::max(_drag, 0.0f);
    _angularDrag = std::max(_angularDrag, 0.0f);
    scene().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(*this);
}

// The transform is the body's pose: the simulation writes dynamic bodies back to it after
// each step, and code that moves it moves the body.
Vec3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::SetPosition(Vec3 position) {
    if (Refused(*this, "SetPosition", position)) return;
    transform().SetPosition(position);
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::SetRotation(Quat rotation) {
    if (Refused(*this, "SetRotation", rotation)) return;
    transform().SetRotation(rotation);
}

Vec3 Rigidbody::velocity() const {
    return _entry ? physics::FromBt(_entry->body->getLinearVelocity()) : _pendingVelocity;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (Refused(*this, "SetVelocity", v)) return;
    if (!_entry) {
        _pendingVelocity = v;
        return;
    }
    _entry->body->setLinearVelocity(physics::ToBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, which would stay put without
    // activate. Zero skips this, so stopping a resting body lets it sleep on.
    if (!_isKinematic && v != Vec3::Zero()) _entry->body->activate(true);
    if (_isKinematic) _world->KinematicVelocitySet(*this);
}

Vec3 Rigidbody::angularVelocity() const {
    return _entry ? physics::FromBt(_entry->body->getAngularVelocity()) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (Refused(*this, "SetAngularVelocity", w)) return;
    if (!_entry) {
        _pendingAngularVelocity = w;
        return;
    }
    _entry->body->setAngularVelocity(physics::ToBt(w));
    if (!_isKinematic && w != Vec3::Zero()) _entry->body->activate(true);
    if (_isKinematic) _world->KinematicVelocitySet(*this);
}

void Rigidbody::SetMass(float mass) {
    if (Refused(*this, "SetMass", mass)) return;
    if (mass <= 0.0f)
        Report(*this, "SetMass", Text(mass) + " is not a positive mass; using " + Text(MinMass));
    _mass = std::max(mass, MinMass);
    if (_world) _world->BodySettingsChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    if (_world) _world->BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    // A sleeping body is not moved by the simulation, so a resting one would not react to the
    // change until something else woke it.
    WakeUp();
}
namespace {

/// Drag as code set it: refused when not finite, reported and raised to 0 when negative.
bool CheckedDrag(const Rigidbody& rb, const char* setter, float& drag) {
    // False tells the caller to keep its old drag. A negative value still returns true, with
    // `drag` changed through the reference: -0.5 is stored as 0.
    if (Refused(rb, setter, drag)) return false;
    if (drag < 0.0f) {
        Report(rb, setter, Text(drag) + " is negative; using 0");
        drag = 0.0f;
    }
    return true;
}

} // namespace

void Rigidbody::SetDrag(float drag) {
    if (CheckedDrag(*this, "SetDrag", drag)) _drag = drag;
}
void Rigidbody::SetAngularDrag(float drag) {
    if (CheckedDrag(*this, "SetAngularDrag", drag)) _angularDrag = drag;
}

void Rigidbody::SetConstraints(int constraints) {
    _constraints = constraints;
    if (_world) _world->BodySettingsChanged(*this);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (Refused(*this, "AddForce", force)) return;
    // Without an entry the force is lost, not kept for later as velocities are. A zero force
    // returns early so that it can't wake a sleeping body.
    if (!_entry || _isKinematic || force == Vec3::Zero()) return;
    btRigidBody& b = *_entry->body;
    btVector3 f = physics::ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides force by mass, so multiplying first cancels it: 2 on a mass of 3 applies
        // 6 and accelerates by 2.
        b.applyCentralForce(f * _mass);
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity directly bypasses the linear factor that the force and impulse
        // calls apply, so it is multiplied in here: factor (1, 0, 1) turns a change of (2, 5, 0)
        // into (2, 0, 0).
        b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (Refused(*this, "AddTorque", torque)) return;
    if (!_entry || _isKinematic || torque == Vec3::Zero()) return;
    btRigidBody& b = *_entry->body;
    btVector3 t = physics::ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(t);
        break;
    case ForceMode::Acceleration: {
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        // Bullet keeps inertia along the body's own axes. Rotation × inertia × transposed rotation
        // gives the world tensor, and multiplying by `t` gives the torque that yields that angular
        // acceleration. Unrotated, with inertia (2, 3, 4), t = (0, 1, 0) applies (0, 3, 0).
        b.applyTorque(r.scaled(b.getLocalInertia()) * r.transpose() * t);
        break;
    }
    case ForceMode::Impulse:
        b.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

bool Rigidbody::IsSleeping() const {
    return _entry && !_entry->body->isActive();
}

void Rigidbody::WakeUp() {
    if (_entry && !_isKinematic) _entry->body->activate(true);
}

} // namespace engine
