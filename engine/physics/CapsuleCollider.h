#pragma once
#include "Collider.h"

namespace engine {

/// A capsule around `center`: `height` end to end (caps included) along `direction`
/// (0 = x, 1 = y, 2 = z axis of the object), `radius` across. A height below twice the
/// radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    int direction() const { return _direction; }
    void SetDirection(int direction);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    static void DeclareFields(FieldList<CapsuleCollider>& f);

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace engine
