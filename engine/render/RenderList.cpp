#include "RenderList.h"

#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderMath.h"
#include "RenderRegistry.h"
#include "RenderRig.h"
#include "core/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
/// Builds between two measures of a rig that is not drawn.
constexpr uint64_t RigMeasureEvery = 8;

/// Set in a line's tie-break order: lines draw after mesh renderers of the same rank.
constexpr uint64_t LinesAfterMeshes = uint64_t(1) << 63;

// The generation fills the high 32 bits, so an index used again under a new generation gets its
// own entry: generation 2, index 5 gives 0x200000005.
uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

/// 16 bits standing for a pointer, so that equal materials and meshes sort next to each other.
uint64_t RenderListHash16(const void* p) {
    return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 48;
}

/// The queue in the top 16 bits; below it the material and mesh of an opaque item, or the
/// distance of a blended one, farthest first (a non-negative float orders as its bits do).
uint64_t RenderListOpaqueKey(int queue, const Material* material, const Mesh* mesh) {
    return (static_cast<uint64_t>(std::clamp(queue, 0, 0xFFFF)) << 48) | (RenderListHash16(material) << 32) |
           (RenderListHash16(mesh) << 16);
}

uint64_t RenderListSortKey(const DrawItem& d) {
    if (d.queue > RenderQueue::TransparentBoundary) {
        const uint64_t queue = static_cast<uint64_t>(std::clamp(d.queue, 0, 0xFFFF)) << 48;
        float distance = d.distance > 0.0f ? d.distance : 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &distance, sizeof bits);
        return queue | (static_cast<uint64_t>(~bits) << 16);
    }
    return RenderListOpaqueKey(d.queue, d.material, d.mesh);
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
    return Frustum(vp).Meets(center, radius);
}

glm::mat4 RenderList::WorldMatrix(const Transform& t) {
    // An object at the top of its tree is placed by its own values alone: working them out
    // costs less than looking its matrix up (a crowd's roots would each miss the table).
    if (!t.parent()) return TRS(t.localPosition(), t.localRotation(), t.localScale());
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

RenderList::Frustum::Frustum(const glm::mat4& vp) {
    const glm::vec4 x(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), y(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
        z(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), w(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (int i = 0; i < 6; ++i) {
        float length = glm::length(glm::vec3(raw[i]));
        planes[i] = length > 0.0f ? raw[i] / length : raw[i];
    }
}

bool RenderList::Frustum::Meets(Vec3 center, float radius) const {
    const glm::vec4 c(center.x, center.y, center.z, 1.0f);
    for (const glm::vec4& plane : planes)
        if (glm::dot(plane, c) < -radius) return false;
    return true;
}

void RenderList::CollectLoose(const MeshRenderer& r, const Camera& camera, const Frustum& frustum, Vec3 eye) {
    if (!r.enabled() || !camera.Sees(r.sceneObject())) return;
    const Mesh* mesh = r.mesh();
    if (!mesh || mesh->triangleCount() == 0) return;
    DrawItem d;
    d.model = WorldMatrix(r.transform());
    const Bounds& b = mesh->bounds();
    glm::vec4 c = d.model * glm::vec4(ToGlm(b.center), 1.0f);
    const Vec3 center{c.x, c.y, c.z};
    const float scale = RenderListMaxScale(d.model);
    if (!frustum.Meets(center, b.extents.Magnitude() * scale)) return;
    d.renderer = &r;
    d.mesh = mesh->variantCount() > 0 ? mesh->Variant(_lod.Level(center, mesh->roundRadius() * scale)) : mesh;
    d.material = r.drawnMaterial() ? r.drawnMaterial() : &DefaultMaterial();
    d.queue = d.material->renderQueue();
    d.distance = Vec3::Distance(center, eye);
    d.order = RenderRegistry::EnableOrderOf(r);
    _collected.push_back(d);
}

size_t RenderList::BatchSlot(const Mesh* mesh, const Material* material) const {
    const auto a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mesh));
    const auto b = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(material));
    return static_cast<size_t>(((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) >> 20) &
           (_batchSlots.size() - 1);
}

uint32_t RenderList::FindBatch(const Mesh* mesh, const Material* material) {
    if ((_batches.size() + 1) * 2 > _batchSlots.size()) GrowBatchSlots(_batches.size() + 1);
    for (size_t slot = BatchSlot(mesh, material);; slot = (slot + 1) & (_batchSlots.size() - 1)) {
        const uint32_t held = _batchSlots[slot];
        if (held == 0) {
            RigBatch b;
            b.mesh = mesh;
            b.material = material;
            _batches.push_back(b);
            _batchSlots[slot] = static_cast<uint32_t>(_batches.size());
            return static_cast<uint32_t>(_batches.size() - 1);
        }
        const RigBatch& b = _batches[held - 1];
        if (b.mesh == mesh && b.material == material) return held - 1;
    }
}

void RenderList::GrowBatchSlots(size_t batches) {
    size_t size = 1024;
    while (size < batches * 2)
        size *= 2;
    if (size <= _batchSlots.size()) return;
    _batchSlots.assign(size, 0);
    for (size_t i = 0; i < _batches.size(); ++i) {
        size_t slot = BatchSlot(_batches[i].mesh, _batches[i].material);
        while (_batchSlots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        _batchSlots[slot] = static_cast<uint32_t>(i + 1);
    }
}

uint32_t RenderList::VariantBatch(uint32_t batch, int level) {
    if (_batches[batch].variantsSeen != _appends) {
        // Once per batch and camera: the mesh's variants now (FindBatch may move the batches).
        _batches[batch].variantsSeen = _appends;
        const Mesh* mesh = _batches[batch].mesh;
        const Material* material = _batches[batch].material;
        for (int l = 0; l < MeshLod::Levels; ++l) {
            const Mesh* variant = mesh ? mesh->Variant(l) : nullptr;
            const uint32_t found = variant == mesh ? batch : FindBatch(variant, material);
            _batches[batch].variants[l] = found;
        }
    }
    return _batches[batch].variants[level];
}

const RenderRig::BatchMemo& RenderList::RigPartMemo(RenderRig& rig, size_t part) {
    RenderRig::BatchMemo& memo = rig.memo(part);
    if (memo.list == this && memo.epoch == _batchEpoch && memo.changes == rig.partsChanged()) return memo;
    const MeshRenderer& r = *rig.parts()[part];
    const Mesh* mesh = r.mesh();
    const Material* material = r.drawnMaterial() ? r.drawnMaterial() : &DefaultMaterial();
    const uint32_t batch = FindBatch(mesh, material);
    memo = RenderRig::BatchMemo{
        this, _batchEpoch, rig.partsChanged(), mesh, material, RenderRegistry::EnableOrderOf(r), batch};
    return memo;
}

void RenderList::CollectRigs(RenderRegistry& registry, const Camera& camera, const Frustum& frustum,
                             Vec3 eye) {
    _strays.clear();
    _visibleRigs.clear();
    ++_appends;
    // First the rigs whose sphere meets the frustum.
    const std::vector<RenderRig*>& rigs = registry.rigs();
    for (size_t k = 0; k < rigs.size(); ++k) {
        // The rigs lie apart in memory: each is asked for a few rigs ahead, its root's placement
        // a few after that.
        if (k + 8 < rigs.size()) rigs[k + 8]->PrefetchSelf();
        if (k + 4 < rigs.size()) rigs[k + 4]->PrefetchRoot();
        RenderRig* rig = rigs[k];
        const Transform* root = rig->root();
        if (!root || rig->parts().empty() || rig->stale()) {
            if (!rig->Prepare(_strays)) continue; // a rig without a root gives its parts back
            root = rig->root();
        }
        if (_rigScratch.size() < 3 * rig->nodeCount()) _rigScratch.resize(6 * rig->nodeCount());
        glm::mat4 rootWorld;
        if (!rig->RootWorld(rootWorld)) rootWorld = WorldMatrix(*root);
        const Vec3 center{rootWorld[3][0], rootWorld[3][1], rootWorld[3][2]};
        const float scale = RenderListMaxScale(rootWorld);
        // A rig out of view measures where its bones stand every few builds (staggered over the
        // rigs), so that one moved by code there comes into view when it reaches it; a drawn rig
        // measures as it is posed, every build.
        bool meets = frustum.Meets(center, rig->reach() * scale);
        if (!meets && (_appends + k) % RigMeasureEvery == 0) {
            rig->Measure(_rigScratch.data());
            meets = frustum.Meets(center, rig->reach() * scale);
        }
        if (!meets) {
            rig->Undrawn(_build);
            continue;
        }
        _visibleRigs.push_back(VisibleRig{rig, rootWorld, _lod.Level(center, rig->detailRadius() * scale)});
    }
    // Then their parts, each rig placed in one pass while a later one's transforms are fetched.
    if (!_visibleRigs.empty()) _visibleRigs[0].rig->Prefetch();
    if (_visibleRigs.size() > 1) _visibleRigs[1].rig->Prefetch();
    // A camera that draws every layer needs no part's layer (nor its object) read.
    const bool everyLayer = camera.cullingMask == -1;
    for (size_t k = 0; k < _visibleRigs.size(); ++k) {
        RenderRig& rig = *_visibleRigs[k].rig;
        if (!rig.Prepare(_strays)) continue;
        if (k + 2 < _visibleRigs.size()) _visibleRigs[k + 2].rig->Prefetch();
        if (_rigWorld.size() < rig.nodeCount()) _rigWorld.resize(rig.nodeCount() * 2);
        rig.Drawn(_build);
        if (!rig.Pose(_visibleRigs[k].rootWorld, _rigWorld.data(), _rigScratch.data())) {
            // A node has another parent: laid out again, parts no longer below the root leave.
            rig.Restale();
            if (!rig.Prepare(_strays)) continue;
            if (_rigScratch.size() < 3 * rig.nodeCount()) _rigScratch.resize(6 * rig.nodeCount());
            rig.Pose(_visibleRigs[k].rootWorld, _rigWorld.data(), _rigScratch.data());
        }
        const std::vector<MeshRenderer*>& parts = rig.parts();
        for (size_t i = 0; i < parts.size(); ++i) {
            const RenderRig::BatchMemo& memo = RigPartMemo(rig, i);
            const uint32_t batch = VariantBatch(memo.batch, _visibleRigs[k].level);
            RigBatch& b = _batches[batch];
            if (b.seen != _appends) {
                // Once per batch and camera: what its material and mesh say now.
                b.seen = _appends;
                b.empty = !b.mesh || b.mesh->triangleCount() == 0;
                b.blended = b.material->renderQueue() > RenderQueue::TransparentBoundary;
                b.key = RenderListOpaqueKey(b.material->renderQueue(), b.material, b.mesh);
            }
            if (b.empty || (!everyLayer && !camera.Sees(rig.partObject(i)))) continue;
            DrawItem d;
            d.renderer = parts[i];
            d.mesh = b.mesh;
            d.material = b.material;
            d.queue = b.material->renderQueue();
            d.model = _rigWorld[rig.partNode(i)];
            d.order = memo.order;
            if (b.blended) {
                // Blended parts sort by distance with everything else that blends.
                glm::vec4 c = d.model * glm::vec4(ToGlm(b.mesh->bounds().center), 1.0f);
                d.distance = Vec3::Distance({c.x, c.y, c.z}, eye);
                _collected.push_back(d);
                continue;
            }
            d.distance = Vec3::Distance({d.model[3][0], d.model[3][1], d.model[3][2]}, eye);
            if (b.count == 0) {
                b.firstOrder = d.order;
                _activeBatches.push_back(ActiveBatch{b.key, d.order, batch});
            }
            ++b.count;
            _rigItems.push_back(d);
            _rigItemBatch.push_back(batch);
        }
    }
    for (MeshRenderer* stray : _strays) {
        registry.Unrig(stray);
        CollectLoose(*stray, camera, frustum, eye);
    }
    registry.DropEmptyRigs();
}

size_t RenderList::MostBatches(const RenderRegistry& registry) {
    return 4 * registry.rigs().size() + 1024;
}

void RenderList::Reserve(const Scene& scene) {
    if (const RenderRegistry* registry = scene.FindSystem<RenderRegistry>())
        Reserve(*registry, _items.size());
}

void RenderList::Reserve(const RenderRegistry& registry, size_t first) {
    // Room for every renderer and a few parents each; grows with the scene only.
    const size_t wanted = (registry.looseRenderers().size() + registry.rigs().size() + 64) * 4;
    if (_world.size() < wanted) {
        size_t size = 1024;
        while (size < wanted)
            size *= 2;
        _world.assign(size, WorldSlot());
    }
    // Never more items than renderers: a steady frame allocates nothing though culling
    // changes the count.
    const size_t most = registry.meshRenderers().size() + registry.lineRenderers().size();
    if (_collected.capacity() < most) {
        _collected.reserve(most * 2);
        _sort.reserve(most * 2);
        _rigItems.reserve(most * 2);
        _rigItemBatch.reserve(most * 2);
    }
    if (_items.capacity() < first + most) _items.reserve((first + most) * 2);
    // Room for as many batches as Append keeps before it drops them, so that new batches in play
    // (a person with a material of their own coming into view) allocate nothing.
    const size_t mostBatches = MostBatches(registry);
    if (_batches.capacity() < mostBatches + 1) _batches.reserve(mostBatches + 1);
    GrowBatchSlots(mostBatches + 1);
    if (_activeBatches.capacity() < _batches.capacity()) _activeBatches.reserve(_batches.capacity());
    if (_visibleRigs.capacity() < registry.rigs().size()) _visibleRigs.reserve(registry.rigs().size() * 2);
}

size_t RenderList::Append(const Scene& scene, const Camera& camera) {
    const size_t first = _items.size();
    _collected.clear();
    _rigItems.clear();
    _rigItemBatch.clear();
    _activeBatches.clear();
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    if (!registry) return first;
    _sawRegistry = true;
    Reserve(*registry, first);
    // Batches of parts no rig draws any more are dropped now and then (their memos then miss).
    if (_batches.size() > MostBatches(*registry)) {
        _batches.clear();
        std::fill(_batchSlots.begin(), _batchSlots.end(), 0u);
        ++_batchEpoch;
    }
    const Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    _lod = MeshLod::Of(camera);
    Vec3 eye = camera.transform().position();
    for (const MeshRenderer* r : registry->looseRenderers())
        CollectLoose(*r, camera, frustum, eye);
    CollectRigs(*registry, camera, frustum, eye);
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
        if (!frustum.Meets(b.center, b.extents.Magnitude())) continue;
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
    // The rigs' batches in key order (ties: the batch whose first part was enabled first), each
    // laid out as one run after the sorted items of the same key; then the parts go to their runs
    // in the order collected (rig after rig), so no part is sorted on its own.
    std::sort(_activeBatches.begin(), _activeBatches.end(), [](const ActiveBatch& x, const ActiveBatch& y) {
        return x.key != y.key ? x.key < y.key : x.firstOrder < y.firstOrder;
    });
    _items.resize(first + _sort.size() + _rigItems.size());
    size_t at = first, next = 0;
    for (const ActiveBatch& active : _activeBatches) {
        RigBatch& b = _batches[active.batch];
        for (; next < _sort.size() && _sort[next].key <= b.key; ++next)
            _items[at++] = _collected[_sort[next].index];
        b.cursor = at;
        at += b.count;
    }
    for (; next < _sort.size(); ++next)
        _items[at++] = _collected[_sort[next].index];
    for (size_t i = 0; i < _rigItems.size(); ++i)
        _items[_batches[_rigItemBatch[i]].cursor++] = _rigItems[i];
    for (const ActiveBatch& active : _activeBatches)
        _batches[active.batch].count = 0;
    return first;
}

} // namespace engine
