#include "Mesh.h"

#include "core/Mathf.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"

#include <cmath>

namespace engine {

ROLLPAINT_ASSET(Mesh)

namespace {

/// Builds shapes face by face with clockwise-front triangles.
struct MeshBuilder {
    // Parallel arrays: Add appends to v, n and uv together, so an index in t is good for all
    // three.
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;

    int Add(Vec3 p, Vec3 normal, Vec2 tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<int>(v.size()) - 1;
    }
    /// Corners as seen from the front: bottom-left, top-left, top-right, bottom-right.
    void Quad(int bl, int tl, int tr, int br) { t.insert(t.end(), {bl, tl, tr, bl, tr, br}); }
    /// A flat rectangle facing `normal`, `up` its upward side as seen from the front.
    void Face(Vec3 center, Vec3 normal, Vec3 up, float halfWidth, float halfHeight) {
        Vec3 right = Vec3::Cross(normal, up);
        Vec3 r = right * halfWidth, u = up * halfHeight;
        int bl = Add(center - r - u, normal, {0, 0});
        int tl = Add(center - r + u, normal, {0, 1});
        int tr = Add(center + r + u, normal, {1, 1});
        int br = Add(center + r - u, normal, {1, 0});
        Quad(bl, tl, tr, br);
    }
    struct ProfilePoint {
        float radius, y, normalRadial, normalY, v;
    };
    /// Turns a profile (bottom to top) around the y axis.
    void Revolve(const std::vector<ProfilePoint>& profile, int segments) {
        int base = static_cast<int>(v.size());
        int columns = segments + 1;
        for (const auto& p : profile)
            for (int j = 0; j <= segments; ++j) {
                float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
                float s = std::sin(phi), c = std::cos(phi);
                Add({p.radius * s, p.y, p.radius * c},
                    Vec3(p.normalRadial * s, p.normalY, p.normalRadial * c).Normalized(),
                    {static_cast<float>(j) / static_cast<float>(segments), p.v});
            }
        // Growing j turns to the viewer's left, growing k goes up. At a pole (a ring of no
        // radius) half of each quad has no area: only the other half is kept.
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            const bool poleBelow = std::fabs(profile[k].radius) < 1e-6f,
                       poleAbove = std::fabs(profile[k + 1].radius) < 1e-6f;
            for (int j = 0; j < segments; ++j) {
                int row = base + static_cast<int>(k) * columns, up = row + columns;
                const int bl = row + j + 1, tl = up + j + 1, tr = up + j, br = row + j;
                if (!poleAbove) t.insert(t.end(), {bl, tl, tr});
                if (!poleBelow) t.insert(t.end(), {bl, tr, br});
            }
        }
    }
    /// A disc at height y facing up (top) or down.
    void Disc(float y, float radius, int segments, bool top) {
        Vec3 normal = top ? Vec3::Up() : Vec3::Down();
        int center = Add({0, y, 0}, normal, {0.5f, 0.5f});
        int first = static_cast<int>(v.size());
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float s = std::sin(phi), c = std::cos(phi);
            Add({radius * s, y, radius * c}, normal, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
        }
        for (int j = 0; j < segments; ++j) {
            if (top)
                t.insert(t.end(), {center, first + j, first + j + 1});
            else
                t.insert(t.end(), {center, first + j + 1, first + j});
        }
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->Set(std::move(v), std::move(n), std::move(uv), std::move(t));
        return m;
    }
};

/// Rings of a half sphere of `radius` centred at height `y`, from its pole (top or bottom).
void HemisphereProfile(std::vector<MeshBuilder::ProfilePoint>& out, float radius, float y, int rings,
                       bool top, float v0, float v1) {
    for (int i = 0; i <= rings; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(rings);
        // Bottom cap: from −90° (pole) to 0°; top cap: from 0° to 90° (pole).
        float theta = top ? f * 0.5f * Mathf::PI : (f - 1.0f) * 0.5f * Mathf::PI;
        float c = std::cos(theta), s = std::sin(theta);
        out.push_back({radius * c, y + radius * s, c, s, v0 + (v1 - v0) * f});
    }
}

[[maybe_unused]] const bool builtinsRegistered = [] {
    Resources::RegisterBuiltin("Builtin/Cube", [] { return Mesh::CreateCube(); });
    // The round shapes with coarser variants for when they are drawn small (MeshLod): a step
    // of level 1 turns through 30° of the round, of level 2 through 45°, so the silhouette
    // falls inside the true one by at most 3.4% and 7.6% of the radius (1 − cos of half a
    // step). Step counts stay multiples of four, so that every variant reaches as far along
    // each axis as the full shape and has its bounds.
    Resources::RegisterBuiltin("Builtin/Sphere", [] {
        auto m = Mesh::CreateSphere();
        m->SetVariants({Mesh::CreateSphere(12, 6), Mesh::CreateSphere(8, 4)}, 0.5f);
        return m;
    });
    Resources::RegisterBuiltin("Builtin/Capsule", [] {
        auto m = Mesh::CreateCapsule();
        m->SetVariants({Mesh::CreateCapsule(12, 3), Mesh::CreateCapsule(8, 2)}, 0.5f);
        return m;
    });
    Resources::RegisterBuiltin("Builtin/Cylinder", [] {
        auto m = Mesh::CreateCylinder();
        m->SetVariants({Mesh::CreateCylinder(12), Mesh::CreateCylinder(8)}, 0.5f);
        return m;
    });
    Resources::RegisterBuiltin("Builtin/Quad", [] { return Mesh::CreateQuad(); });
    Resources::RegisterBuiltin("Builtin/Plane", [] { return Mesh::CreatePlane(); });
    return true;
}();

} // namespace

void Mesh::SetVertices(std::vector<Vec3> v) {
    _variants.clear();
    _vertices = std::move(v);
    RecalculateBounds();
    MarkChanged();
}
void Mesh::SetNormals(std::vector<Vec3> n) {
    _variants.clear();
    _normals = std::move(n);
    MarkChanged();
}
void Mesh::SetUV(std::vector<Vec2> uv) {
    _variants.clear();
    _uv = std::move(uv);
    MarkChanged();
}
void Mesh::SetColors(std::vector<Color> c) {
    _variants.clear();
    _colors = std::move(c);
    MarkChanged();
}
void Mesh::SetTriangles(std::vector<int> t) {
    _variants.clear();
    _triangles = std::move(t);
    MarkChanged();
}

void Mesh::Set(std::vector<Vec3> vertices, std::vector<Vec3> normals, std::vector<Vec2> uv,
               std::vector<int> triangles) {
    _variants.clear();
    _vertices = std::move(vertices);
    _normals = std::move(normals);
    _uv = std::move(uv);
    _triangles = std::move(triangles);
    if (_normals.empty()) RecalculateNormals();
    RecalculateBounds();
    MarkChanged();
}

void Mesh::Assign(const std::vector<Vec3>& vertices, const std::vector<Vec3>& normals,
                  const std::vector<Vec2>& uv, const std::vector<Color>& colors,
                  const std::vector<int>& triangles) {
    _variants.clear();
    _vertices = vertices;
    _normals = normals;
    _uv = uv;
    _colors = colors;
    _triangles = triangles;
    RecalculateBounds();
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    _variants.clear();
    _normals.assign(_vertices.size(), Vec3::Zero());
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        auto a = static_cast<size_t>(_triangles[i]), b = static_cast<size_t>(_triangles[i + 1]),
             c = static_cast<size_t>(_triangles[i + 2]);
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
        Vec3 n = Vec3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        _normals[a] += n;
        _normals[b] += n;
        _normals[c] += n;
    }
    for (auto& n : _normals)
        n = n.Normalized();
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vec3 lo = _vertices[0], hi = _vertices[0];
    for (const auto& p : _vertices) {
        lo = Vec3::Min(lo, p);
        hi = Vec3::Max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

// Returns the first problem found, or an empty string when the arrays agree. Normals, texture
// coordinates and colours may be absent, but if present must match the vertex count.
std::string Mesh::Check() const {
    size_t n = _vertices.size();
    // Tested first, because the index message below uses n - 1, which would wrap around for 0.
    if (n == 0) return "has no vertices";
    if (!_normals.empty() && _normals.size() != n)
        return "has " + std::to_string(_normals.size()) + " normals for " + std::to_string(n) + " vertices";
    if (!_uv.empty() && _uv.size() != n)
        return "has " + std::to_string(_uv.size()) + " texture coordinates for " + std::to_string(n) +
               " vertices";
    if (!_colors.empty() && _colors.size() != n)
        return "has " + std::to_string(_colors.size()) + " colours for " + std::to_string(n) + " vertices";
    if (_triangles.size() % 3 != 0)
        return "has " + std::to_string(_triangles.size()) + " triangle indices, not a multiple of 3";
    for (size_t i = 0; i < _triangles.size(); ++i)
        if (_triangles[i] < 0 || static_cast<size_t>(_triangles[i]) >= n)
            return "triangle index " + std::to_string(i) + " is " + std::to_string(_triangles[i]) +
                   ", outside 0.." + std::to_string(n - 1);
    return {};
}

bool Mesh::OnLoaded(std::string& error) {
    // Checking comes before anything is derived, so a rejected mesh keeps its name and version.
    error = Check();
    if (!error.empty()) return false;
    name = resourcePath();
    if (_normals.empty()) RecalculateNormals();
    RecalculateBounds();
    MarkChanged();
    return true;
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    // Six faces with four vertices of their own, 24 in all, so that normals stay flat and each
    // face shows the whole texture.
    MeshBuilder b;
    b.Face({0, 0, -0.5f}, Vec3::Back(), Vec3::Up(), 0.5f, 0.5f);
    b.Face({0, 0, 0.5f}, Vec3::Forward(), Vec3::Up(), 0.5f, 0.5f);
    b.Face({-0.5f, 0, 0}, Vec3::Left(), Vec3::Up(), 0.5f, 0.5f);
    b.Face({0.5f, 0, 0}, Vec3::Right(), Vec3::Up(), 0.5f, 0.5f);
    // The normal is vertical here, so the face's upward side has to be a horizontal direction.
    b.Face({0, 0.5f, 0}, Vec3::Up(), Vec3::Forward(), 0.5f, 0.5f);
    b.Face({0, -0.5f, 0}, Vec3::Down(), Vec3::Back(), 0.5f, 0.5f);
    return b.Build("Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int segments, int rings) {
    segments = std::max(3, segments);
    // With a single ring both rows would be poles and the sphere would have no surface.
    rings = std::max(2, rings);
    std::vector<MeshBuilder::ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(rings);
        // From -90 degrees at the bottom pole to 90 at the top. The radius is 0.5, while the
        // normal uses the unscaled cosine and sine.
        float theta = (f - 0.5f) * Mathf::PI;
        float c = std::cos(theta), s = std::sin(theta);
        profile.push_back({0.5f * c, 0.5f * s, c, s, f});
    }
    MeshBuilder b;
    b.Revolve(profile, segments);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    std::vector<MeshBuilder::ProfilePoint> profile;
    // The lower cap ends at y = -0.5 and the upper begins at 0.5. Revolve joins neighbouring rows,
    // so that gap becomes the straight wall, with v from 0.25 to 0.75, and the capsule spans y =
    // -1 to 1.
    HemisphereProfile(profile, 0.5f, -0.5f, capRings, false, 0.0f, 0.25f);
    HemisphereProfile(profile, 0.5f, 0.5f, capRings, true, 0.75f, 1.0f);
    MeshBuilder b;
    b.Revolve(profile, segments);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(int segments) {
    segments = std::max(3, segments);
    MeshBuilder b;
    // Two rows with outward normals make the wall; the discs then close it at the same heights and
    // radius.
    b.Revolve({{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
    b.Disc(1.0f, 0.5f, segments, true);
    b.Disc(-1.0f, 0.5f, segments, false);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    MeshBuilder b;
    // Faces -z, so it is seen from the front when looking along +z.
    b.Face(Vec3::Zero(), Vec3::Back(), Vec3::Up(), 0.5f, 0.5f);
    return b.Build("Quad");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(int cells) {
    cells = std::max(1, cells);
    MeshBuilder b;
    // Neighbouring cells share vertices: 10 cells a side need 11 by 11, that is 121. The plane
    // measures 10 by 10 units whatever the cell count.
    int columns = cells + 1;
    for (int zi = 0; zi <= cells; ++zi)
        for (int xi = 0; xi <= cells; ++xi) {
            float fx = static_cast<float>(xi) / static_cast<float>(cells);
            float fz = static_cast<float>(zi) / static_cast<float>(cells);
            b.Add({(fx - 0.5f) * 10.0f, 0.0f, (fz - 0.5f) * 10.0f}, Vec3::Up(), {fx, fz});
        }
    for (int zi = 0; zi < cells; ++zi)
        for (int xi = 0; xi < cells; ++xi) {
            // The next row lies towards +z. With 2 cells a side, zi = 1 and xi = 0 give corners 3,
            // 6, 7, 4.
            int bl = zi * columns + xi;
            b.Quad(bl, bl + columns, bl + columns + 1, bl + 1);
        }
    return b.Build("Plane");
}

} // namespace engine
