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

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Renderer;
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
    const std::vector<DrawItem>& items() const { return _items; }

    /// White, lit: what a renderer without a material draws with.
    static const Material& DefaultMaterial();

    /// Whether a world-space sphere meets the frustum of `viewProjection` (GL clip space).
    static bool SphereInFrustum(const glm::mat4& viewProjection, Vec3 center, float radius);

private:
    /// The transform's world matrix, from the kept one when neither it nor a parent moved.
    glm::mat4 WorldMatrix(const Transform& t);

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
    std::vector<DrawItem> _items, _collected;
    std::vector<SortEntry> _sort;
    std::vector<WorldSlot> _world; // a power of two long
    std::unordered_map<uint64_t, LineMesh> _lineMeshes;
    uint64_t _build = 0;
    bool _sawRegistry = false;
};

} // namespace engine
