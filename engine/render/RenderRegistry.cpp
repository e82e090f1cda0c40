#include "RenderRegistry.h"

#include "Camera.h"
#include "Light.h"
#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderRig.h"
#include "RenderSettings.h"
#include "core/IRig.h"
#include "core/SceneObject.h"

#include <algorithm>
#include <utility>

namespace engine {

uint64_t RenderRegistry::EnableOrderOf(const Renderer& renderer) {
    return renderer._enableOrder;
}

template <class T> T* RenderRegistry::Earliest(const SlotRegistry<Enabled<T>>& registry) {
    const Enabled<T>* first = nullptr;
    for (const Enabled<T>& e : registry)
        if (!first || e.order < first->order) first = &e;
    return first ? first->item : nullptr;
}

RenderRegistry::~RenderRegistry() = default;

void RenderRegistry::Add(MeshRenderer* renderer) {
    renderer->_enableOrder = ++_enabled;
    _meshRenderers.Add(renderer->_registrySlot, renderer);
    Place(renderer);
}
void RenderRegistry::Remove(MeshRenderer* renderer) {
    _meshRenderers.Remove(renderer->_registrySlot);
    if (RenderRig* rig = renderer->_rig) {
        rig->RemovePart(renderer);
        renderer->_rig = nullptr;
        _rigsEmptied = _rigsEmptied || rig->parts().empty();
    } else if (renderer->_looseSlot.IsSet()) {
        _loose.Remove(renderer->_looseSlot);
        renderer->_looseSlot = SlotHandle();
    }
}

void RenderRegistry::Place(MeshRenderer* r) {
    // The nearest ancestor that roots a rig (a walk up the few parents, no buffer). Placed as it
    // is enabled, so that a level's rigs are made and laid out as it is made, not in play.
    SceneObject* root = nullptr;
    for (Transform* t = r->transform().parent(); t && !root; t = t->parent())
        if (t->sceneObject().GetComponent<IRig>()) root = &t->sceneObject();
    if (!root) {
        _loose.Add(r->_looseSlot, r);
        return;
    }
    std::unique_ptr<RenderRig>& rig = _rigs[&root->transform()];
    if (!rig || !rig->root()) {
        // A root destroyed and another object made where it was: its rig is a new one.
        if (rig) std::erase(_rigOrder, rig.get());
        rig = std::make_unique<RenderRig>(*root);
        _rigOrder.push_back(rig.get());
    }
    rig->AddPart(r);
    r->_rig = rig.get();
    _strays.clear();
    rig->Prepare(_strays);
    for (MeshRenderer* stray : _strays)
        Unrig(stray);
}

void RenderRegistry::Unrig(MeshRenderer* renderer) {
    renderer->_rig = nullptr;
    _loose.Add(renderer->_looseSlot, renderer);
    _rigsEmptied = true;
}

void RenderRegistry::DropEmptyRigs() {
    if (!_rigsEmptied) return;
    _rigsEmptied = false;
    // In place, keeping the rigs' order.
    std::erase_if(_rigOrder, [](const RenderRig* rig) { return rig->parts().empty(); });
    std::erase_if(_rigs, [](const auto& entry) { return entry.second->parts().empty(); });
}
void RenderRegistry::Add(LineRenderer* renderer) {
    renderer->_enableOrder = ++_enabled;
    _lineRenderers.Add(renderer->_registrySlot, renderer);
}
void RenderRegistry::Remove(LineRenderer* renderer) {
    _lineRenderers.Remove(renderer->_registrySlot);
}

void RenderRegistry::Add(Camera* camera) {
    _cameras.Add(camera->_registrySlot, {camera, ++_enabled});
    _camerasChanged = true;
}
void RenderRegistry::Remove(Camera* camera) {
    _cameras.Remove(camera->_registrySlot);
    _camerasChanged = true;
}
void RenderRegistry::Add(Light* light) {
    _lights.Add(light->_registrySlot, {light, ++_enabled});
    if (!_firstLight) _firstLight = light;
}
void RenderRegistry::Remove(Light* light) {
    _lights.Remove(light->_registrySlot);
    if (_firstLight == light) _firstLight = Earliest(_lights);
}
void RenderRegistry::Add(RenderSettings* settings) {
    _settings.Add(settings->_registrySlot, {settings, ++_enabled});
    if (!_firstSettings) _firstSettings = settings;
}
void RenderRegistry::Remove(RenderSettings* settings) {
    _settings.Remove(settings->_registrySlot);
    if (_firstSettings == settings) _firstSettings = Earliest(_settings);
}

const std::vector<Camera*>& RenderRegistry::cameras() {
    if (!_camerasChanged) return _cameraOrder;
    _camerasChanged = false;
    _drawingChanged = true;
    _byEnable.clear();
    for (const Enabled<Camera>& e : _cameras)
        _byEnable.push_back(e);
    // Insertion sort by enable order: in place, and the list is a handful of cameras.
    for (size_t i = 1; i < _byEnable.size(); ++i)
        for (size_t j = i; j > 0 && _byEnable[j].order < _byEnable[j - 1].order; --j)
            std::swap(_byEnable[j], _byEnable[j - 1]);
    _cameraOrder.clear();
    for (const Enabled<Camera>& e : _byEnable)
        _cameraOrder.push_back(e.item);
    return _cameraOrder;
}

bool RenderRegistry::DrawingOrderStale() const {
    if (_drawingChanged) return true;
    for (const OrderedCamera& o : _ordered)
        if (o.camera->depth != o.depth || (o.camera->targetTexture() != nullptr) != o.targeted) return true;
    return false;
}

const std::vector<Camera*>& RenderRegistry::drawingOrder() {
    const std::vector<Camera*>& enabled = cameras();
    if (!DrawingOrderStale()) return _drawingOrder;
    _drawingChanged = false;
    _ordered.clear();
    for (Camera* c : enabled)
        _ordered.push_back({c, c->depth, c->targetTexture() != nullptr});
    // Insertion sort: stable, in place, and the list is a handful of cameras.
    for (size_t i = 1; i < _ordered.size(); ++i) {
        OrderedCamera moving = _ordered[i];
        size_t j = i;
        auto before = [](const OrderedCamera& a, const OrderedCamera& b) {
            if (a.targeted != b.targeted) return a.targeted;
            return a.depth < b.depth;
        };
        for (; j > 0 && before(moving, _ordered[j - 1]); --j)
            _ordered[j] = _ordered[j - 1];
        _ordered[j] = moving;
    }
    _drawingOrder.clear();
    for (const OrderedCamera& o : _ordered)
        _drawingOrder.push_back(o.camera);
    return _drawingOrder;
}

} // namespace engine
