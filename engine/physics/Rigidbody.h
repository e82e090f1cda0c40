#pragma once
// A simulated body. Its shape is made of the solid colliders that belong to it (on its object
// and on descendants that have no nearer body); its trigger colliders move with it. A dynamic
// body is moved by the simulation and writes its pose back to the transform after each step;
// a kinematic body follows its transform, which code moves.
#include "core/Component.h"
#include "core/Quat.h"
#include "core/Vec3.h"
#include "resources/FieldList.h"

namespace engine {

class PhysicsWorld;
namespace physics {
struct WorldImpl;
struct BodyEntry;
} // namespace physics

enum class ForceMode {
    Force,          // continuous, newtons, applied over the next step
    Acceleration,   // continuous, ignores mass
    Impulse,        // instant change of momentum
    VelocityChange, // instant, ignores mass
};

/// Axes a body may not move along or turn about; combine with |.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

/// Setters refuse values that are not finite (NaN, infinity), reporting them with one error
/// naming the object: one bad number would otherwise spread to every body it touches.
class Rigidbody : public Component {
public:
    /// Smallest mass a body takes; lighter values are raised to it (zero or negative ones are
    /// reported as errors).
    static constexpr float MinMass = 1e-7f;

    Vec3 position() const;
    /// Moves the body (and its object) at once, keeping its velocity.
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);

    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 angularVelocity);

    float mass() const { return _mass; }
    void SetMass(float mass);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// Linear and angular drag: each step velocity is divided by (1 + drag × step); negative
    /// drag is reported and taken as 0.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    int constraints() const { return _constraints; }
    void SetConstraints(int constraints);

    /// Kinematic bodies ignore forces and impulses.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Torque about the world axes; ForceMode::Impulse gives an angular impulse.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    static void DeclareFields(FieldList<Rigidbody>& f);

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    friend struct physics::WorldImpl;

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    int _constraints = FreezeNone;
    // Set through the API before the body joins a world.
    Vec3 _pendingVelocity;
    Vec3 _pendingAngularVelocity;

    PhysicsWorld* _world = nullptr;
    physics::BodyEntry* _entry = nullptr;
};

} // namespace engine
