#include "ui/UiSystem.h"

#include "core/Mathf.h"
#include "render/Texture.h"
#include "resources/Resources.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

#include <utility>

namespace engine {

UiSystem::UiSystem(Scene& scene) : SceneSystem(scene), _white(Resources::Load<Texture>("Builtin/White")) {
    _canvases.Reserve(8);
    _raycasters.Reserve(8);
}

void UiSystem::Register(Canvas* canvas) {
    CanvasEntry entry;
    entry.canvas = canvas;
    entry.order = ++_registered;
    entry.elements.reserve(64);
    _canvases.Add(canvas->_uiSlot, std::move(entry));
}

void UiSystem::Unregister(Canvas* canvas) {
    _canvases.Remove(canvas->_uiSlot);
}

void UiSystem::RegisterRaycaster(IRaycaster* raycaster) {
    raycaster->_uiOrder = ++_registered;
    _raycasters.Add(raycaster->_uiSlot, raycaster);
}

void UiSystem::UnregisterRaycaster(IRaycaster* raycaster) {
    // The event system may be walking the raycasters: the registry keeps its walk whole.
    _raycasters.Remove(raycaster->_uiSlot);
}

const std::vector<UiSystem::Element>& UiSystem::ElementsOf(const Canvas* canvas) const {
    static const std::vector<Element> none;
    if (!canvas || !_canvases.Contains(canvas->_uiSlot)) return none;
    return _canvases.Get(canvas->_uiSlot).elements;
}

// The state is passed by value, so a group affects its own object and descendants but not its
// siblings. Alphas multiply: a group of 0.5 inside another of 0.5 gives 0.25.
void UiSystem::Visit(const Transform& t, bool root, VisitState state, const Rect& canvasRect, float scale,
                     std::vector<Element>& out) {
    const SceneObject& o = t.sceneObject();
    // Ends the walk for the whole subtree, not just this object.
    if (!o.activeSelf() || o.IsDestroyed()) return;
    Graphic* graphics[8];
    int count = 0;
    const RectTransform* rect = nullptr;
    for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (comp->IsDestroyed()) continue;
        // Taken before the enabled test, so a disabled RectTransform still places its object.
        if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rect = r;
            continue;
        }
        if (!comp->enabled()) continue;
        // A disabled nested canvas was passed over above, so its subtree is gathered into the
        // outer canvas.
        if (!root && dynamic_cast<Canvas*>(comp)) return; // drawn as a canvas of its own
        if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            state.alpha *= Mathf::Clamp01(g->alpha);
            state.blocks = state.blocks && g->blocksRaycasts;
        } else if (auto* gr = dynamic_cast<Graphic*>(comp); gr && count < 8) {
            // Graphics are only collected here and become elements after the loop, so a
            // CanvasGroup listed after them still applies. The array holds eight; further graphics
            // on the same object are not gathered.
            graphics[count++] = gr;
        }
    }
    // As RectTransform::canvasRect: the canvas's own object and objects without a rectangle
    // give their children the canvas's rectangle.
    const Rect own = root || !rect ? canvasRect : rect->CanvasRectIn(state.parentRect);
    // Graphics on an object without a RectTransform are not gathered, though its children are
    // still visited.
    if (rect) {
        const Rect screen{own.x * scale, own.y * scale, own.width * scale, own.height * scale};
        for (int i = 0; i < count; ++i) {
            Element e;
            e.graphic = graphics[i];
            e.alpha = state.alpha;
            e.blocksRaycasts = state.blocks;
            // An object is added before its children, so children have the greater depth and draw
            // over it.
            e.depth = static_cast<int>(out.size());
            e.screenRect = screen;
            out.push_back(e);
        }
    }
    state.parentRect = rect ? own : canvasRect;
    for (const Transform* child : t.children())
        Visit(*child, false, state, canvasRect, scale, out);
}

void UiSystem::Gather() {
    // Insertion sort by sorting order, ties in registration order; allocates nothing.
    auto after = [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.order > b.order;
    };
    for (size_t i = 1; i < _canvases.size(); ++i)
        for (size_t k = i; k > 0 && after(_canvases[k - 1], _canvases[k]); --k)
            _canvases.SwapPlaces(k - 1, k);
    for (auto& c : _canvases) {
        c.elements.clear();
        if (!c.canvas->isActiveAndEnabled()) continue;
        c.scale = c.canvas->scaleFactor();
        const Rect canvasRect = c.canvas->rect();
        VisitState state;
        state.parentRect = canvasRect;
        Visit(c.canvas->transform(), true, state, canvasRect, c.scale, c.elements);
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
        for (const Element& e : c.elements) {
            // Fully faded elements are left out of drawing only; they remain in ElementsOf.
            if (e.alpha <= 0.0f) continue;
            UiPaint paint;
            paint.screenRect = e.screenRect;
            paint.scaleFactor = c.scale;
            paint.alpha = e.alpha;
            paint.white = _white.get();
            e.graphic->Populate(_draw, paint);
        }
    }
    return _draw;
}

} // namespace engine
