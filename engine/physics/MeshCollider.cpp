/*
 * Feeds a mesh's triangles to Bullet and turns a hit on them back into a texture coordinate.
 * CreateShape copies the triangles, already scaled, in index order, so the triangle number of a
 * ray hit picks the same three corners in TextureCoordAt. Shape and texture lookup both read the
 * shared mesh, and both return an empty result without one.
 */
#include "MeshCollider.h"

#include "BulletConvert.h"
#include "core/Log.h"
#include "resources/ComponentRegistry.h"

#include <cmath>

namespace engine {

ROLLPAINT_COMPONENT(MeshCollider)

namespace {
/// Bullet's mesh shape only borrows its triangles; this one keeps them.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // The base is initialised before the member, so mesh.get() runs while the parameter still owns
    // the triangles; the move keeps their address.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), _mesh(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> _mesh;
};
} // namespace

void MeshCollider::DeclareFields(FieldList<MeshCollider>& f) {
    DeclareColliderFields(f);
    f.Add("sharedMesh", &MeshCollider::_sharedMesh);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale) const {
    if (!_sharedMesh || _sharedMesh->triangleCount() == 0) return nullptr;
    std::string problem = _sharedMesh->Check();
    if (!problem.empty()) {
        Log::Error("[Physics] " + sceneObject().Path() + ": MeshCollider mesh unusable: " + problem);
        return nullptr;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    const auto& v = _sharedMesh->vertices();
    const auto& t = _sharedMesh->triangles();
    auto at = [&](int i) { return physics::ToBt(Vec3::Scale(v[size_t(t[size_t(i)])], scale)); };
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        tris->addTriangle(at(int(i)), at(int(i + 1)), at(int(i + 2)), true);
    // The shape takes the triangles along, since tris ends with this call.
    return std::make_unique<OwnedMeshShape>(std::move(tris));
}

Vec2 MeshCollider::TextureCoordAt(int triangle, Vec3 point) const {
    if (!_sharedMesh || triangle < 0 || triangle >= _sharedMesh->triangleCount()) return {};
    const auto& uv = _sharedMesh->uv();
    const auto& v = _sharedMesh->vertices();
    const auto& t = _sharedMesh->triangles();
    if (uv.size() != v.size()) return {};
    size_t ia = size_t(t[size_t(triangle) * 3]), ib = size_t(t[size_t(triangle) * 3 + 1]),
           ic = size_t(t[size_t(triangle) * 3 + 2]);
    // The hit in mesh space, then its barycentric weights in the triangle.
    Vec3 p = transform().InverseTransformPoint(point) - center();
    Vec3 e0 = v[ib] - v[ia], e1 = v[ic] - v[ia], e2 = p - v[ia];
    float d00 = Vec3::Dot(e0, e0), d01 = Vec3::Dot(e0, e1), d11 = Vec3::Dot(e1, e1);
    float d20 = Vec3::Dot(e2, e0), d21 = Vec3::Dot(e2, e1);
    float denom = d00 * d11 - d01 * d01;
    // The denominator is the squared length of the edges' cross product, near zero for a collapsed
    // triangle; the first corner's coordinate then avoids the division.
    if (std::fabs(denom) < 1e-20f) return uv[ia];
    // With edges (1,0,0) and (0,1,0) and e2 = (0.25,0.5,0), wb is 0.25, wc 0.5 and wa the
    // remaining 0.25.
    float wb = (d11 * d20 - d01 * d21) / denom;
    float wc = (d00 * d21 - d01 * d20) / denom;
    float wa = 1.0f - wb - wc;
    return uv[ia] * wa + uv[ib] * wb + uv[ic] * wc;
}

} // namespace engine
