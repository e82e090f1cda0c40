#include "RenderList.h"

#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderMath.h"
#include "core/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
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
    Vec3 eye = camera.transform().position();
    for (const MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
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
        _items.push_back(d);
    }
    std::unordered_set<uint64_t> seen;
    for (const LineRenderer* r : scene.FindAll<LineRenderer>()) {
        // Every line of the scene keeps its mesh, also while this camera does not draw it, so
        // that cameras taking turns with one list do not remake (and re-upload) it.
        uint64_t key = Key(r->id());
        seen.insert(key);
        if (!r->enabled() || !camera.Sees(r->sceneObject()) || r->positionCount() < 2) continue;
        auto& mesh = _lineMeshes[key];
        if (!mesh) mesh = std::make_unique<Mesh>();
        r->BuildMesh(eye, *mesh);
        if (mesh->triangleCount() == 0) continue;
        DrawItem d;
        d.renderer = r;
        d.mesh = mesh.get();
        d.material = r->drawnMaterial() ? r->drawnMaterial() : &DefaultMaterial();
        d.queue = d.material->renderQueue();
        d.distance = Vec3::Distance(mesh->bounds().center, eye);
        d.doubleSided = true;
        _items.push_back(d);
    }
    for (auto it = _lineMeshes.begin(); it != _lineMeshes.end();)
        it = seen.count(it->first) ? std::next(it) : _lineMeshes.erase(it);

    std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue > RenderQueue::TransparentBoundary) return a.distance > b.distance;
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
}

} // namespace engine
