#pragma once
// What one camera sees, in drawing order, shared by every device: the scene's registered
// renderers (active and enabled) on the layers the camera draws, with a mesh, whose bounds meet
// the camera's frustum. Opaque queues first (grouped by material and mesh so repeated meshes draw
// instanced), then each queue above the transparent boundary back to front; the order is one
// sort of packed 64-bit keys. World matrices are kept by transform between builds and reused
// while a transform has not moved, and shared by the parts under one moved parent. Line
// renderers are baked into camera-facing meshes that the list keeps.
#include "Camera.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshLod.h"
#include "RenderRig.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class MeshRenderer;
class Renderer;
class RenderRegistry;
class Scene;
class Transform;

struct DrawItem {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    int queue = RenderQueue::Geometry;
    float distance = 0.0f; // from the eye to the bounds centre
    bool doubleSided = false;
    uint64_t order = 0; // breaks ties: mesh renderers, then lines, each in the order enabled
    bool blended() const { return material->blended(); }
};

class RenderList {
public:
    /// One camera's list alone.
    void Build(const Scene& scene, const Camera& camera) {
        Begin();
        Append(scene, camera);
        End();
    }
    /// Several cameras' lists one after the other: Begin, an Append per camera, End.
    void Begin();
    /// Adds one camera's items after those there, in its own drawing order; returns the index
    /// of its first.
    size_t Append(const Scene& scene, const Camera& camera);
    /// Drops the baked meshes of lines that no camera of this build saw.
    void End();
    /// Takes room for what the scene's renderers could need, so that the frame a camera first
    /// draws (a paint stamp well into play) allocates nothing: called every frame, it grows only
    /// in the frames the scene grows (a level's load).
    void Reserve(const Scene& scene);
    const std::vector<DrawItem>& items() const { return _items; }

    /// White, lit: what a renderer without a material draws with.
    static const Material& DefaultMaterial();

    /// Whether a world-space sphere meets the frustum of `viewProjection` (GL clip space).
    static bool SphereInFrustum(const glm::mat4& viewProjection, Vec3 center, float radius);

private:
    void Reserve(const RenderRegistry& registry, size_t first);
    static size_t MostBatches(const RenderRegistry& registry);
    /// The transform's world matrix, from the kept one when neither it nor a parent moved.
    glm::mat4 WorldMatrix(const Transform& t);
    /// The six planes of the camera's frustum, normalised, for the spheres of one build.
    struct Frustum {
        glm::vec4 planes[6];
        explicit Frustum(const glm::mat4& viewProjection);
        bool Meets(Vec3 center, float radius) const;
    };
    /// One renderer drawn on its own: culled by its bounds, placed by its own world matrix.
    void CollectLoose(const MeshRenderer& r, const Camera& camera, const Frustum& frustum, Vec3 eye);
    /// The rigs' opaque parts, a rig culled once and placed in one pass, into `_rigItems`.
    void CollectRigs(RenderRegistry& registry, const Camera& camera, const Frustum& frustum, Vec3 eye);
    /// What a rig part draws and its batch, from the part's memo or (when it misses) the part.
    const RenderRig::BatchMemo& RigPartMemo(RenderRig& rig, size_t part);
    /// The batch of the same material and the variant of the batch's mesh at `level`.
    uint32_t VariantBatch(uint32_t batch, int level);
    /// The batch of a mesh and material, made when there is none.
    uint32_t FindBatch(const Mesh* mesh, const Material* material);
    size_t BatchSlot(const Mesh* mesh, const Material* material) const;
    /// Room in the slots for `batches` at half load.
    void GrowBatchSlots(size_t batches);

    /// One slot of the kept world matrices: direct-mapped by transform address.
    struct WorldSlot {
        const Transform* transform = nullptr;
        uint64_t version = 0;
        uint64_t id = 0; // the object's id: an address may be reused by a later object
        glm::mat4 matrix{1.0f};
    };
    /// Sorted in place of the items: the packed key, the tie-break and where the item is.
    struct SortEntry {
        uint64_t key = 0, order = 0;
        size_t index = 0;
    };
    struct LineMesh {
        std::unique_ptr<Mesh> mesh;
        uint64_t build = 0; // the last build that saw its renderer
    };
    /// Rig parts of one mesh and material: counted, then laid out as one run of the list.
    struct RigBatch {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        uint64_t key = 0, firstOrder = 0;
        size_t count = 0, cursor = 0;
        uint64_t seen = 0; // the Append that last looked at its material
        bool blended = false, empty = false;
        uint64_t variantsSeen = 0;            // the Append that last found its variants' batches
        uint32_t variants[MeshLod::Levels]{}; // the batch drawn at each level of detail
    };
    struct VisibleRig {
        RenderRig* rig;
        glm::mat4 rootWorld;
        int level; // of detail, one for all its parts
    };
    std::vector<DrawItem> _items, _collected;
    std::vector<DrawItem> _rigItems;     // this camera's rig parts, rig after rig
    std::vector<uint32_t> _rigItemBatch; // the batch of each
    std::vector<RigBatch> _batches;      // kept between builds, found by mesh and material
    std::vector<uint32_t> _batchSlots;   // open addressing by mesh and material: batch + 1, 0 free
    /// A batch with parts in this camera's list, with what orders it (sorted without reading it).
    struct ActiveBatch {
        uint64_t key = 0, firstOrder = 0;
        uint32_t batch = 0;
    };
    std::vector<ActiveBatch> _activeBatches;
    uint64_t _batchEpoch = 1;             // bumped when the batches are dropped (memos then miss)
    std::vector<glm::mat4> _rigWorld;     // one rig's node matrices
    std::vector<float> _rigScratch;       // one rig's reach
    std::vector<VisibleRig> _visibleRigs; // those that meet the frustum, this camera
    MeshLod _lod;                         // this camera's sizes on screen
    uint64_t _appends = 0;
    std::vector<MeshRenderer*> _strays; // parts found no longer below their rig
    std::vector<SortEntry> _sort;
    std::vector<WorldSlot> _world; // a power of two long
    std::unordered_map<uint64_t, LineMesh> _lineMeshes;
    uint64_t _build = 0;
    bool _sawRegistry = false;
};

} // namespace engine
