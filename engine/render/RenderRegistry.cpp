/*
 * Holds non-owning pointers to what a scene draws with, added and removed as components switch on
 * and off. Renderers remember their own slot, so removal only leaves a null that the next read
 * closes; cameras, lights and settings are searched linearly. The camera order is cached with the
 * depth and target state it was sorted by, and is rebuilt on reading when these differ.
 */
#include "RenderRegistry.h"

#include "Camera.h"
#include "LineRenderer.h"
#include "MeshRenderer.h"

#include <algorithm>

namespace engine {

size_t& RenderRegistry::SlotOf(Renderer& renderer) {
    return renderer._registrySlot;
}

template <class T> void RenderRegistry::Slots<T>::Add(T* item) {
    size_t& slot = SlotOf(*item);
    // A renderer already listed keeps its place; adding it twice changes nothing.
    if (slot != NoSlot) return;
    slot = items.size();
    items.push_back(item);
}

template <class T> void RenderRegistry::Slots<T>::Remove(T* item) {
    size_t& slot = SlotOf(*item);
    if (slot == NoSlot) return;
    // Erasing here would shift later items and make their stored slots wrong. Removing B from A,
    // B, C leaves A, null, C and one hole.
    items[slot] = nullptr;
    slot = NoSlot;
    ++holes;
}

// Closes the holes in place, keeping the order. With A, null, C, C moves to slot 1 and the size
// becomes 2. The write position never passes the read position, so no unread item is overwritten.
// The result is the live list: adding a renderer while walking it can invalidate the iteration.
template <class T> const std::vector<T*>& RenderRegistry::Slots<T>::Compacted() {
    if (holes == 0) return items;
    size_t kept = 0;
    for (T* item : items) {
        if (!item) continue;
        // The stored slot must follow the move, or a later Remove would clear another renderer's
        // entry.
        SlotOf(*item) = kept;
        items[kept++] = item;
    }
    items.resize(kept);
    holes = 0;
    return items;
}

void RenderRegistry::Add(MeshRenderer* renderer) {
    _meshRenderers.Add(renderer);
}
void RenderRegistry::Remove(MeshRenderer* renderer) {
    _meshRenderers.Remove(renderer);
}
void RenderRegistry::Add(LineRenderer* renderer) {
    _lineRenderers.Add(renderer);
}
void RenderRegistry::Remove(LineRenderer* renderer) {
    _lineRenderers.Remove(renderer);
}
const std::vector<MeshRenderer*>& RenderRegistry::meshRenderers() {
    return _meshRenderers.Compacted();
}
const std::vector<LineRenderer*>& RenderRegistry::lineRenderers() {
    return _lineRenderers.Compacted();
}

namespace {
template <class T> void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
} // namespace

void RenderRegistry::Add(Camera* camera) {
    AddOnce(_cameras, camera);
    _camerasChanged = true;
}
void RenderRegistry::Remove(Camera* camera) {
    std::erase(_cameras, camera);
    _camerasChanged = true;
}
void RenderRegistry::Add(Light* light) {
    AddOnce(_lights, light);
}
void RenderRegistry::Remove(Light* light) {
    std::erase(_lights, light);
}
void RenderRegistry::Add(RenderSettings* settings) {
    AddOnce(_settings, settings);
}
void RenderRegistry::Remove(RenderSettings* settings) {
    std::erase(_settings, settings);
}

bool RenderRegistry::DrawingOrderStale() const {
    // Must come first: after a removal, _ordered still holds that camera's pointer, which the loop
    // below would follow.
    if (_camerasChanged) return true;
    for (const OrderedCamera& o : _ordered)
        if (o.camera->depth != o.depth || (o.camera->targetTexture() != nullptr) != o.targeted) return true;
    return false;
}

const std::vector<Camera*>& RenderRegistry::drawingOrder() {
    if (!DrawingOrderStale()) return _drawingOrder;
    _camerasChanged = false;
    _ordered.clear();
    for (Camera* c : _cameras)
        _ordered.push_back({c, c->depth, c->targetTexture() != nullptr});
    // Insertion sort: stable, in place, and the list is a handful of cameras.
    for (size_t i = 1; i < _ordered.size(); ++i) {
        OrderedCamera moving = _ordered[i];
        size_t j = i;
        auto before = [](const OrderedCamera& a, const OrderedCamera& b) {
            if (a.targeted != b.targeted) return a.targeted;
            return a.depth < b.depth;
        };
        // Moves only past cameras that sort strictly later, so equal ones keep their enabling
        // order. Untargeted depths 1, 0, 1 become 0, 1, 1 with the first 1 still ahead.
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
