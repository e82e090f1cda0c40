#include "RenderList.h"

#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderMath.h"
#include "RenderRegistry.h"
#include "core/Scene.h"

#include <algorithm>

namespace engine {

namespace {
/// Set in a line's tie-break order: lines draw after mesh renderers of the same rank.
constexpr uint64_t LinesAfterMeshes = uint64_t(1) << 63;

uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

float DistanceTo(const glm::mat4& model, const Bounds& bounds, Vec3 eye) {
    glm::vec4 c = model * glm::vec4(ToGlm(bounds.center), 1.0f);
    return Vec3::Distance({c.x, c.y, c.z}, eye);
}
} // namespace

const Material& RenderList::DefaultMaterial() {
    static const Material m(ShaderKind::Lit);
    return m;
}

void RenderList::Build(const Scene& scene, const Camera& camera) {
    _items.clear();
    ++_build;
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    if (!registry) {
        _lineMeshes.clear();
        return;
    }
    Vec3 eye = camera.transform().position();
    for (const MeshRenderer* r : registry->meshRenderers()) {
        if (!r->enabled() || !camera.Sees(r->sceneObject())) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->triangleCount() == 0) continue;
        DrawItem d;
        d.renderer = r;
        d.mesh = mesh;
        d.material = r->drawnMaterial() ? r->drawnMaterial() : &DefaultMaterial();
        d.model = LocalToWorldMatrix(r->transform());
        d.queue = d.material->renderQueue();
        d.distance = DistanceTo(d.model, mesh->bounds(), eye);
        d.order = RenderRegistry::EnableOrderOf(*r);
        _items.push_back(d);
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
        DrawItem d;
        d.renderer = r;
        d.mesh = line.mesh.get();
        d.material = r->drawnMaterial() ? r->drawnMaterial() : &DefaultMaterial();
        d.queue = d.material->renderQueue();
        d.distance = Vec3::Distance(line.mesh->bounds().center, eye);
        d.doubleSided = true;
        d.order = LinesAfterMeshes | RenderRegistry::EnableOrderOf(*r);
        _items.push_back(d);
    }
    for (auto it = _lineMeshes.begin(); it != _lineMeshes.end();)
        it = it->second.build == _build ? std::next(it) : _lineMeshes.erase(it);

    // Ties keep the order collected above (mesh renderers, then lines, each as enabled).
    std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue > RenderQueue::TransparentBoundary) {
            if (a.distance != b.distance) return a.distance > b.distance;
        } else {
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
        }
        return a.order < b.order;
    });
}

} // namespace engine
