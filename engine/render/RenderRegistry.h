#pragma once
// What a scene draws with, kept as components enable and disable so that a frame never walks
// the scene: mesh and line renderers, cameras, lights and render settings, each in the order
// it was enabled. The cameras' drawing order is kept sorted and re-sorted only when a camera
// comes or goes or its depth or target changes.
#include "core/SceneSystem.h"
#include "core/SystemOrder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class Renderer;
class RenderSettings;

class RenderRegistry : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    static constexpr int Order = SystemOrder::Render;

    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(LineRenderer* renderer);
    void Remove(LineRenderer* renderer);
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);
    void Add(RenderSettings* settings);
    void Remove(RenderSettings* settings);

    /// Enabled renderers on active objects, in the order they were enabled.
    const std::vector<MeshRenderer*>& meshRenderers();
    const std::vector<LineRenderer*>& lineRenderers();
    /// Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return _cameras; }
    /// The same cameras in drawing order: those with a target texture first, then by depth,
    /// ties in the order they were enabled.
    const std::vector<Camera*>& drawingOrder();
    /// The first enabled light / render settings, or null.
    const Light* light() const { return _lights.empty() ? nullptr : _lights.front(); }
    const RenderSettings* settings() const { return _settings.empty() ? nullptr : _settings.front(); }

private:
    /// Renderers removed leave a hole that the next read closes, so that removing one is
    /// constant time and the others keep their order.
    template <class T> struct Slots {
        std::vector<T*> items;
        size_t holes = 0;
        void Add(T* item);
        void Remove(T* item);
        const std::vector<T*>& Compacted();
    };
    struct OrderedCamera {
        Camera* camera;
        float depth;
        bool targeted;
    };
    bool DrawingOrderStale() const;
    static constexpr size_t NoSlot = SIZE_MAX;
    static size_t& SlotOf(Renderer& renderer);

    Slots<MeshRenderer> _meshRenderers;
    Slots<LineRenderer> _lineRenderers;
    std::vector<Camera*> _cameras;
    std::vector<OrderedCamera> _ordered;
    std::vector<Camera*> _drawingOrder;
    bool _camerasChanged = false;
    std::vector<Light*> _lights;
    std::vector<RenderSettings*> _settings;
};

} // namespace engine
