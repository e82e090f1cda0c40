#include "RenderList.h"

#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderMath.h"
#include "RenderRegistry.h"
#include "core/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
/// Set in a line's tie-break order: lines draw after mesh renderers of the same rank.
constexpr uint64_t LinesAfterMeshes = uint64_t(1) << 63;

uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

/// 16 bits standing for a pointer, so that equal materials and meshes sort next to each other.
uint64_t RenderListHash16(const void* p) {
    return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 48;
}

/// The queue in the top 16 bits; below it the material and mesh of an opaque item, or the
/// distance of a blended one, farthest first (a non-negative float orders as its bits do).
uint64_t RenderListSortKey(const DrawItem& d) {
    const uint64_t queue = static_cast<uint64_t>(std::clamp(d.queue, 0, 0xFFFF)) << 48;
    if (d.queue > RenderQueue::TransparentBoundary) {
        float distance = d.distance > 0.0f ? d.distance : 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &distance, sizeof bits);
        return queue | (static_cast<uint64_t>(~bits) << 16);
    }
    return queue | (RenderListHash16(d.material) << 32) | (RenderListHash16(d.mesh) << 16);
}

/// Largest length a unit vector takes under the matrix's upper 3 × 3 (at most, for culling).
float RenderListMaxScale(const glm::mat4& m) {
    float xx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), yy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
          zz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max({xx, yy, zz}));
}
} // namespace

const Material& RenderList::DefaultMaterial() {
    static const Material m(ShaderKind::Lit);
    return m;
}

bool RenderList::SphereInFrustum(const glm::mat4& vp, Vec3 center, float radius) {
    // The six planes of clip space (w ± x, w ± y, w ± z) as rows of the matrix.
    const glm::vec4 x(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), y(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
        z(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    const glm::vec4 c(center.x, center.y, center.z, 1.0f);
    for (const glm::vec4& plane : {w + x, w - x, w + y, w - y, w + z, w - z}) {
        float length = glm::length(glm::vec3(plane));
        if (glm::dot(plane, c) < -radius * length) return false;
    }
    return true;
}

glm::mat4 RenderList::WorldMatrix(const Transform& t) {
    const uint64_t version = t.version();
    const uint64_t id = Key(t.sceneObject().id());
    // By object index: a figure's objects are made together, so its parts and bones sit side
    // by side here too; a later object on a slot only makes the kept matrix miss.
    const size_t slot = static_cast<size_t>(t.sceneObject().id().index) & (_world.size() - 1);
    WorldSlot& kept = _world[slot];
    if (kept.transform == &t && kept.version == version && kept.id == id) return kept.matrix;
    glm::mat4 local = TRS(t.localPosition(), t.localRotation(), t.localScale());
    glm::mat4 m = t.parent() ? WorldMatrix(*t.parent()) * local : local;
    _world[slot] = WorldSlot{&t, version, id, m};
    return m;
}

void RenderList::Begin() {
    _items.clear();
    ++_build;
    _sawRegistry = false;
}

void RenderList::End() {
    if (!_sawRegistry) return; // no camera drew: what the lines keep stays for the next that does
    for (auto it = _lineMeshes.begin(); it != _lineMeshes.end();)
        it = it->second.build == _build ? std::next(it) : _lineMeshes.erase(it);
}

size_t RenderList::Append(const Scene& scene, const Camera& camera) {
    const size_t first = _items.size();
    _collected.clear();
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    if (!registry) return first;
    _sawRegistry = true;
    // Room for every renderer and a few parents each; grows with the scene only.
    const size_t wanted = (registry->meshRenderers().size() + 64) * 4;
    if (_world.size() < wanted) {
        size_t size = 1024;
        while (size < wanted)
            size *= 2;
        _world.assign(size, WorldSlot());
    }
    // Never more items than renderers: a steady frame allocates nothing though culling
    // changes the count.
    const size_t most = registry->meshRenderers().size() + registry->lineRenderers().size();
    if (_collected.capacity() < most) {
        _collected.reserve(most * 2);
        _sort.reserve(most * 2);
    }
    if (_items.capacity() < first + most) _items.reserve((first + most) * 2);
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vec3 eye = camera.transform().position();
    for (const MeshRenderer* r : registry->meshRenderers()) {
        if (!r->enabled() || !camera.Sees(r->sceneObject())) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->triangleCount() == 0) continue;
        DrawItem d;
        d.model = WorldMatrix(r->transform());
        const Bounds& b = mesh->bounds();
        glm::vec4 c = d.model * glm::vec4(ToGlm(b.center), 1.0f);
        const Vec3 center{c.x, c.y, c.z};
        if (!SphereInFrustum(viewProjection, center, b.extents.Magnitude() * RenderListMaxScale(d.model)))
            continue;
        d.renderer = r;
        d.mesh = mesh;
        d.material = r->drawnMaterial() ? r->drawnMaterial() : &DefaultMaterial();
        d.queue = d.material->renderQueue();
        d.distance = Vec3::Distance(center, eye);
        d.order = RenderRegistry::EnableOrderOf(*r);
        _collected.push_back(d);
    }
    for (const LineRenderer* r : registry->lineRenderers()) {
        // Every line of the scene keeps its mesh, also while this camera does not draw it, so
        // that cameras taking turns with one list do not remake (and re-upload) it.
        LineMesh& line = _lineMeshes[Key(r->id())];
        line.build = _build;
        if (!r->enabled() || !camera.Sees(r->sceneObject()) || r->positionCount() < 2) continue;
        if (!line.mesh) line.mesh = std::make_unique<Mesh>();
        r->BuildMesh(eye, *line.mesh);
        if (line.mesh->triangleCount() == 0) continue;
        const Bounds& b = line.mesh->bounds();
        if (!SphereInFrustum(viewProjection, b.center, b.extents.Magnitude())) continue;
        DrawItem d;
        d.renderer = r;
        d.mesh = line.mesh.get();
        d.material = r->drawnMaterial() ? r->drawnMaterial() : &DefaultMaterial();
        d.queue = d.material->renderQueue();
        d.distance = Vec3::Distance(b.center, eye);
        d.doubleSided = true;
        d.order = LinesAfterMeshes | RenderRegistry::EnableOrderOf(*r);
        _collected.push_back(d);
    }
    // Ties keep the order collected above (mesh renderers, then lines, each as enabled).
    _sort.resize(_collected.size());
    for (size_t i = 0; i < _collected.size(); ++i)
        _sort[i] = SortEntry{RenderListSortKey(_collected[i]), _collected[i].order, i};
    std::sort(_sort.begin(), _sort.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    _items.resize(first + _sort.size());
    for (size_t i = 0; i < _sort.size(); ++i)
        _items[first + i] = _collected[_sort[i].index];
    return first;
}

} // namespace engine
