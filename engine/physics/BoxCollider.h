#pragma once
#include "Collider.h"

namespace engine {

/// A box of `size` (full edge lengths, local space) around `center`. A size with a zero or
/// non-finite edge is refused with an error; a box that has one at its world scale (content,
/// a zero scale) is reported and collides with nothing.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return _size; }
    void SetSize(Vec3 size);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    static void DeclareFields(FieldList<BoxCollider>& f);

private:
    Vec3 _size{1.0f, 1.0f, 1.0f};
};

} // namespace engine
