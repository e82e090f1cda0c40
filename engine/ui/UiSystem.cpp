#include "ui/UiSystem.h"

#include "core/Mathf.h"
#include "render/Texture.h"
#include "resources/Resources.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

#include <algorithm>

namespace engine {

UiSystem::UiSystem(Scene& scene) : SceneSystem(scene), _white(Resources::Load<Texture>("Builtin/White")) {
    _canvases.reserve(8);
    _raycasters.reserve(8);
}

void UiSystem::Register(Canvas* canvas) {
    for (const auto& c : _canvases)
        if (c.canvas == canvas) return;
    CanvasEntry entry;
    entry.canvas = canvas;
    entry.elements.reserve(64);
    _canvases.push_back(std::move(entry));
}

void UiSystem::Unregister(Canvas* canvas) {
    for (auto& c : _canvases)
        if (c.canvas == canvas) {
            c.canvas = nullptr;
            c.elements.clear();
            _dirty = true;
        }
}

void UiSystem::RegisterRaycaster(IRaycaster* raycaster) {
    if (std::find(_raycasters.begin(), _raycasters.end(), raycaster) == _raycasters.end())
        _raycasters.push_back(raycaster);
}

void UiSystem::UnregisterRaycaster(IRaycaster* raycaster) {
    // Nulled, not erased: the event system may be walking the list.
    for (auto& r : _raycasters)
        if (r == raycaster) {
            r = nullptr;
            _dirty = true;
        }
}

void UiSystem::Compact() {
    if (!_dirty) return;
    _dirty = false;
    _raycasters.erase(std::remove(_raycasters.begin(), _raycasters.end(), nullptr), _raycasters.end());
    _canvases.erase(std::remove_if(_canvases.begin(), _canvases.end(),
                                   [](const CanvasEntry& c) { return c.canvas == nullptr; }),
                    _canvases.end());
}

const std::vector<UiSystem::Element>& UiSystem::ElementsOf(const Canvas* canvas) const {
    static const std::vector<Element> none;
    for (const auto& c : _canvases)
        if (c.canvas == canvas) return c.elements;
    return none;
}

void UiSystem::Visit(const Transform& t, bool root, float alpha, bool blocks, std::vector<Element>& out) {
    const SceneObject& o = t.sceneObject();
    if (!o.activeSelf() || o.IsDestroyed()) return;
    Graphic* graphics[8];
    int count = 0;
    for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (comp->IsDestroyed() || !comp->enabled()) continue;
        if (!root && dynamic_cast<Canvas*>(comp)) return; // drawn as a canvas of its own
        if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            alpha *= Mathf::Clamp01(g->alpha);
            blocks = blocks && g->blocksRaycasts;
        } else if (auto* gr = dynamic_cast<Graphic*>(comp); gr && count < 8) {
            graphics[count++] = gr;
        }
    }
    for (int i = 0; i < count; ++i) {
        Element e;
        e.graphic = graphics[i];
        e.alpha = alpha;
        e.blocksRaycasts = blocks;
        e.depth = static_cast<int>(out.size());
        out.push_back(e);
    }
    for (const Transform* child : t.children())
        Visit(*child, false, alpha, blocks, out);
}

void UiSystem::Gather() {
    Compact();
    // Insertion sort keeps ties in registration order and allocates nothing.
    for (size_t i = 1; i < _canvases.size(); ++i)
        for (size_t k = i; k > 0 && _canvases[k - 1].canvas->sortingOrder > _canvases[k].canvas->sortingOrder;
             --k)
            std::swap(_canvases[k - 1], _canvases[k]);
    for (auto& c : _canvases) {
        c.elements.clear();
        if (c.canvas->isActiveAndEnabled()) Visit(c.canvas->transform(), true, 1.0f, true, c.elements);
    }
}

void UiSystem::ProcessInput() {
    Gather();
    _events.Process(_raycasters);
}

const UiDrawData& UiSystem::BuildDrawData() {
    Gather();
    _draw.Clear();
    for (const auto& c : _canvases) {
        const float scale = c.canvas->scaleFactor();
        for (const Element& e : c.elements) {
            const RectTransform* r = e.graphic->rectTransform();
            if (!r || e.alpha <= 0.0f) continue;
            UiPaint paint;
            paint.screenRect = r->screenRect();
            paint.scaleFactor = scale;
            paint.alpha = e.alpha;
            paint.white = _white.get();
            e.graphic->Populate(_draw, paint);
        }
    }
    return _draw;
}

} // namespace engine
