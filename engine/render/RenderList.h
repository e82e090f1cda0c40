#pragma once
// What one camera sees, in drawing order, shared by every device: the scene's registered
// renderers (active and enabled) on the layers the camera draws, with a mesh. Opaque queues first (grouped by
// material and mesh so repeated meshes draw instanced), then each queue above the transparent boundary back
// to front. Line renderers are baked into camera-facing meshes that the list keeps.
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
    void Build(const Scene& scene, const Camera& camera);
    const std::vector<DrawItem>& items() const { return _items; }

    /// White, lit: what a renderer without a material draws with.
    static const Material& DefaultMaterial();

private:
    struct LineMesh {
        std::unique_ptr<Mesh> mesh;
        uint64_t build = 0; // the last build that saw its renderer
    };
    std::vector<DrawItem> _items;
    std::unordered_map<uint64_t, LineMesh> _lineMeshes;
    uint64_t _build = 0;
};

} // namespace engine
