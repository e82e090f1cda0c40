#pragma once
// What a scene draws with, kept as components enable and disable so that a frame never walks
// the scene: mesh and line renderers, cameras, lights and render settings, each in a
// SlotRegistry, with the order it was enabled in where drawing or choosing depends on it. The cameras'
// drawing order is kept sorted and re-sorted only when a camera comes or goes or its depth or target changes.
#include "RenderRig.h"
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class Renderer;
class RenderSettings;
class Transform;

class RenderRegistry : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    ~RenderRegistry() override;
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

    /// Enabled renderers on active objects. Their order changes as others leave; drawing
    /// breaks ties by EnableOrderOf.
    const std::vector<MeshRenderer*>& meshRenderers() const { return _meshRenderers.items(); }
    const std::vector<LineRenderer*>& lineRenderers() const { return _lineRenderers.items(); }
    /// The same renderers grouped for drawing, as they are enabled: those below an IRig object
    /// are the parts of its rig, in rigs kept in the order they were made; the others are loose.
    const std::vector<MeshRenderer*>& looseRenderers() const { return _loose.items(); }
    const std::vector<RenderRig*>& rigs() const { return _rigOrder; }
    /// Takes a renderer out of its rig (it is no longer below the rig's root) and draws it loose.
    void Unrig(MeshRenderer* renderer);
    /// Drops rigs left without parts.
    void DropEmptyRigs();
    /// When a renderer was last enabled: a later one has a greater number.
    static uint64_t EnableOrderOf(const Renderer& renderer);
    /// Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& cameras();
    /// The same cameras in drawing order: those with a target texture first, then by depth,
    /// ties in the order they were enabled.
    const std::vector<Camera*>& drawingOrder();
    /// The first enabled light / render settings, or null.
    const Light* light() const { return _firstLight; }
    const RenderSettings* settings() const { return _firstSettings; }

private:
    /// A registered component and when it was enabled: the registry's order changes as
    /// components leave, the first one enabled is found by this number.
    template <class T> struct Enabled {
        T* item = nullptr;
        uint64_t order = 0;
    };
    template <class T> static T* Earliest(const SlotRegistry<Enabled<T>>& registry);
    struct OrderedCamera {
        Camera* camera;
        float depth;
        bool targeted;
    };
    bool DrawingOrderStale() const;

    uint64_t _enabled = 0; // components enabled so far, for their enable order
    SlotRegistry<MeshRenderer*> _meshRenderers;
    SlotRegistry<LineRenderer*> _lineRenderers;
    SlotRegistry<MeshRenderer*> _loose;
    void Place(MeshRenderer* renderer);
    std::vector<MeshRenderer*> _strays; // of a rig laid out as a part joined it
    std::unordered_map<const Transform*, std::unique_ptr<RenderRig>> _rigs; // by root
    std::vector<RenderRig*> _rigOrder;
    bool _rigsEmptied = false;
    SlotRegistry<Enabled<Camera>> _cameras;
    std::vector<Enabled<Camera>> _byEnable; // scratch of the rebuild
    std::vector<Camera*> _cameraOrder;      // enable order, rebuilt when a camera comes or goes
    bool _camerasChanged = false;
    std::vector<OrderedCamera> _ordered;
    std::vector<Camera*> _drawingOrder;
    bool _drawingChanged = false;
    SlotRegistry<Enabled<Light>> _lights;
    SlotRegistry<Enabled<RenderSettings>> _settings;
    const Light* _firstLight = nullptr;
    const RenderSettings* _firstSettings = nullptr;
};

} // namespace engine
