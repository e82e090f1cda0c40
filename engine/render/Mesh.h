#pragma once
// Triangle mesh: positions, normals, texture coordinates, optional vertex colours and indices.
// Triangles wind clockwise seen from their front (so a face normal is Cross(b − a, c − a)).
// Built-in shapes load by name ("Builtin/Cube", "Builtin/Sphere", "Builtin/Capsule",
// "Builtin/Cylinder", "Builtin/Quad", "Builtin/Plane"); content meshes are data assets
// ({"asset": "Mesh", "vertices": [...], "triangles": [...]}). The round built-ins carry coarser
// variants of themselves, drawn for objects small on screen (see MeshLod.h).
#include "DeviceResource.h"
#include "core/Bounds.h"
#include "core/Color.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh : public Asset, public DeviceResource {
public:
    std::string name;

    const std::vector<Vec3>& vertices() const { return _vertices; }
    const std::vector<Vec3>& normals() const { return _normals; }
    const std::vector<Vec2>& uv() const { return _uv; }
    /// Empty, or one per vertex.
    const std::vector<Color>& colors() const { return _colors; }
    const std::vector<int>& triangles() const { return _triangles; }
    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    int triangleCount() const { return static_cast<int>(_triangles.size() / 3); }
    const Bounds& bounds() const { return _bounds; }

    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);
    void SetTriangles(std::vector<int> t);
    /// Replaces everything at once; normals are computed when `normals` is empty.
    void Set(std::vector<Vec3> vertices, std::vector<Vec3> normals, std::vector<Vec2> uv,
             std::vector<int> triangles);
    /// Replaces everything at once with copies, reusing this mesh's memory: for meshes
    /// rebuilt every frame. Normals and colours must be empty or one per vertex.
    void Assign(const std::vector<Vec3>& vertices, const std::vector<Vec3>& normals,
                const std::vector<Vec2>& uv, const std::vector<Color>& colors,
                const std::vector<int>& triangles);
    /// Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    /// Empty when the parts agree (counts, index range), else what is wrong.
    std::string Check() const;

    bool OnLoaded(std::string& error) override;

    /// What is drawn at level of detail `level` (0 the full mesh, see MeshLod): a coarser
    /// variant of the same shape with the same bounds, the coarsest it has past its last, or
    /// this mesh when it has none.
    const Mesh* Variant(int level) const {
        if (level <= 0 || _variants.empty()) return this;
        return _variants[std::min(static_cast<size_t>(level), _variants.size()) - 1].get();
    }
    /// Coarser variants, level 1 first, of a round of `roundRadius` (in the mesh's own space:
    /// the radius their silhouettes err by a fraction of, which picks the level). Changing
    /// the mesh afterwards drops them, since they would no longer show the same shape.
    void SetVariants(std::vector<std::shared_ptr<Mesh>> variants, float roundRadius) {
        _variants = std::move(variants);
        _roundRadius = roundRadius;
    }
    size_t variantCount() const { return _variants.size(); }
    float roundRadius() const { return _roundRadius; }

    // Shapes of unit size centred on the origin (the capsule and cylinder are 2 tall on y).
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateSphere(int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> CreateCapsule(int segments = 16, int capRings = 4);
    static std::shared_ptr<Mesh> CreateCylinder(int segments = 20);
    /// 1 × 1 in the xy plane, facing −z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> CreateQuad();
    /// 10 × 10 in the xz plane, facing up.
    static std::shared_ptr<Mesh> CreatePlane(int cells = 10);

    static void DeclareFields(FieldList<Mesh>& f) {
        f.Add("vertices", &Mesh::_vertices, FieldRange::Coordinate);
        f.Add("normals", &Mesh::_normals);
        f.Add("uv", &Mesh::_uv);
        f.Add("colors", &Mesh::_colors);
        f.Add("triangles", &Mesh::_triangles);
    }

private:
    std::vector<Vec3> _vertices;
    std::vector<Vec3> _normals;
    std::vector<Vec2> _uv;
    std::vector<Color> _colors;
    std::vector<int> _triangles;
    Bounds _bounds;
    std::vector<std::shared_ptr<Mesh>> _variants;
    float _roundRadius = 0.0f;
};

} // namespace engine
