#pragma once
// Base of the collision volumes. A collider belongs to the nearest Rigidbody up its parent
// chain (found when either of them is enabled); without one it is static, and the physics
// world follows it when code moves its object.
//
// Enabling and disabling: a disabled, deactivated or destroyed collider leaves the simulation
// at once and its touching pairs end silently: neither side hears an exit event for them.
// Re-enabling it reports fresh enter events.
#include "core/Bounds.h"
#include "core/Component.h"
#include "core/Vec2.h"
#include "resources/FieldList.h"

#include <memory>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics {
struct WorldImpl;
struct ColliderEntry;
} // namespace physics

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Offset of the volume in the object's local space.
    Vec3 center() const { return _center; }
    void SetCenter(Vec3 center);

    /// World-space axis-aligned box around the volume, at the object's current placement.
    /// Empty (zero size at the object's position) while the collider is disabled.
    Bounds bounds() const;
    /// The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    /// The Bullet shape for an object of world scale `scale`, or nullptr when the collider has
    /// nothing to collide with (it then stays out of the simulation).
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
    /// Whether this volume may be part of a moving body's solid shape (concave meshes may not).
    virtual bool CanMoveWithBody() const { return true; }
    /// Texture coordinate at a ray hit on triangle `triangle`, in world space `point`.
    virtual Vec2 TextureCoordAt(int /*triangle*/, Vec3 /*point*/) const { return {}; }

protected:
    void OnEnable() final;
    void OnDisable() final;
    /// Subclasses call this when a field that shapes the volume changes.
    void ShapeChanged();

    template <class C> static void DeclareColliderFields(FieldList<C>& f) {
        f.Add("isTrigger", &Collider::_isTrigger);
        f.Add("center", &Collider::_center, FieldRange::Coordinate);
    }

private:
    friend class PhysicsWorld;
    friend struct physics::WorldImpl;

    bool _isTrigger = false;
    Vec3 _center;
    PhysicsWorld* _world = nullptr;
    physics::ColliderEntry* _entry = nullptr;
};

} // namespace engine
