#include "RenderRegistry.h"

#include "Camera.h"
#include "Light.h"
#include "LineRenderer.h"
#include "MeshRenderer.h"
#include "RenderSettings.h"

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

void RenderRegistry::Add(MeshRenderer* renderer) {
    renderer->_enableOrder = ++_enabled;
    _meshRenderers.Add(renderer->_registrySlot, renderer);
}
void RenderRegistry::Remove(MeshRenderer* renderer) {
    _meshRenderers.Remove(renderer->_registrySlot);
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
