#pragma once
#include "Collider.h"
#include "render/Mesh.h"

#include <memory>

namespace engine {

/// A triangle mesh volume. Concave, so it never becomes part of a moving body's solid shape:
/// on a body it rides along like a trigger. Ray hits report the mesh's texture coordinate.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return _sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
    bool CanMoveWithBody() const override { return false; }
    Vec2 TextureCoordAt(int triangle, Vec3 point) const override;
    static void DeclareFields(FieldList<MeshCollider>& f);

private:
    std::shared_ptr<Mesh> _sharedMesh;
};

} // namespace engine
