#pragma once
#include "Collider.h"

namespace engine {

/// A sphere of `radius` around `center`; the largest axis of the object's scale scales it.
class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    static void DeclareFields(FieldList<SphereCollider>& f);

private:
    float _radius = 0.5f;
};

} // namespace engine
