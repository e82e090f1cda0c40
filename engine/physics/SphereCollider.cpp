/*
 * Builds a Bullet sphere from a radius and the object's scale, and signals ShapeChanged when code
 * sets the radius.
 */
#include "SphereCollider.h"

#include "BulletConvert.h"
#include "ShapeChecks.h"
#include "resources/ComponentRegistry.h"

#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(SphereCollider)

void SphereCollider::DeclareFields(FieldList<SphereCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &SphereCollider::_radius, FieldRange::Extent);
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
    float r = physics::CheckedPositive(sceneObject(), "SphereCollider", "radius", _radius);
    // Absolute values make a mirrored axis count by its size: scale (1, -3, 2) with radius 0.5
    // gives 0.5 × 3 = 1.5.
    float s = std::fmax(std::fabs(scale.x), std::fmax(std::fabs(scale.y), std::fabs(scale.z)));
    return std::make_unique<btSphereShape>(r * s);
}

} // namespace engine
