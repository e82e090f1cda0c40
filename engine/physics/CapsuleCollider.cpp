/*
 * Builds a Bullet capsule from radius, height and axis at the object's world scale. The setters
 * store values as given and ask for a rebuild; checking waits until CreateShape.
 */
#include "CapsuleCollider.h"

#include "BulletConvert.h"
#include "ShapeChecks.h"
#include "resources/ComponentRegistry.h"

#include <cmath>
#include <string>

namespace engine {

ROLLPAINT_COMPONENT(CapsuleCollider)

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &CapsuleCollider::_radius, FieldRange::Extent);
    f.Add("height", &CapsuleCollider::_height, FieldRange::Extent);
    f.Add("direction", &CapsuleCollider::_direction, {0.0f, 2.0f}); // x, y or z
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
    _direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
    const SceneObject& o = sceneObject();
    int axis = _direction;
    // The axis indexes the scale below, so a bad one is replaced here. The field keeps its value,
    // and the error is logged again at the next build.
    if (axis < 0 || axis > 2) {
        Log::Error("[Physics] " + o.Path() + ": CapsuleCollider direction " + std::to_string(_direction) +
                   " is not 0 (x), 1 (y) or 2 (z); using 1");
        axis = 1;
    }
    float r = physics::CheckedPositive(o, "CapsuleCollider", "radius", _radius);
    float h = physics::CheckedPositive(o, "CapsuleCollider", "height", _height);
    Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float along = s[axis];
    // A capsule stays round, so the larger cross scale wins: direction 1 at scale (2, 3, 1) takes
    // 3 along and 2 across.
    float across = std::fmax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float radius = r * across;
    // Bullet wants the length between the cap centres: radius 0.5 and height 2 at scale 1 leave 1.
    // Clamping at 0 turns a too short capsule into a sphere.
    float cylinder = std::fmax(0.0f, h * along - 2.0f * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

} // namespace engine
