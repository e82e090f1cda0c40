#include "BoxCollider.h"

#include "BulletConvert.h"
#include "ShapeChecks.h"
#include "resources/ComponentRegistry.h"

#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(BoxCollider)

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    DeclareColliderFields(f);
    f.Add("size", &BoxCollider::_size, FieldRange::Extent);
}

void BoxCollider::SetSize(Vec3 size) {
    if (!physics::SolidExtents(sceneObject(), "BoxCollider", "SetSize", size, "ignored")) return;
    _size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
    const SceneObject& o = sceneObject();
    Vec3 s{physics::CheckedPositive(o, "BoxCollider", "size.x", _size.x),
           physics::CheckedPositive(o, "BoxCollider", "size.y", _size.y),
           physics::CheckedPositive(o, "BoxCollider", "size.z", _size.z)};
    Vec3 half = Vec3::Scale(s, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
    // A box without thickness stops nothing: what lands on it would fall through unnoticed.
    if (!physics::SolidExtents(o, "BoxCollider", "size at world scale", half * 2.0f,
                               "it collides with nothing"))
        return nullptr;
    auto box = std::make_unique<btBoxShape>(physics::ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner margin.
    float smallest = std::fmin(half.x, std::fmin(half.y, half.z));
    box->setMargin(std::fmin(0.04f, smallest * 0.5f));
    return box;
}

} // namespace engine
