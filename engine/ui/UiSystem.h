#pragma once
// The scene's UI: its canvases, the raycasters the event system asks, the event system itself
// (run in the input phase) and the draw data a render device asks for after the 3D frame (the
// null device never asks, so headless runs build none). Each canvas's graphics are gathered
// in hierarchy order, with their groups' alpha and raycast blocking, by walking that canvas's
// own subtree (a nested canvas is a canvas of its own): no frame walks the scene.
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"
#include "ui/EventSystem.h"
#include "ui/UiDrawData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Texture;
class Transform;

class UiSystem : public SceneSystem {
public:
    static constexpr int Order = SystemOrder::Ui;
    explicit UiSystem(Scene& scene);

    struct Element {
        Graphic* graphic = nullptr;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        int depth = 0;   // drawing order within its canvas
        Rect screenRect; // its rectangle this frame, screen pixels
    };

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    void RegisterRaycaster(IRaycaster* raycaster);
    void UnregisterRaycaster(IRaycaster* raycaster);

    EventSystem& eventSystem() { return _events; }
    /// The graphics of a canvas as gathered for this frame's events or drawing.
    const std::vector<Element>& ElementsOf(const Canvas* canvas) const;

    void ProcessInput() override;
    /// Gathers every canvas afresh and fills the draw data: canvases in sorting order.
    const UiDrawData& BuildDrawData();

private:
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        uint64_t order = 0; // when it registered: ties of sorting order keep that order
        float scale = 1.0f;
        std::vector<Element> elements;
    };
    void Gather();
    struct VisitState {
        Rect parentRect; // canvas units
        float alpha = 1.0f;
        bool blocks = true;
    };
    void Visit(const Transform& t, bool root, VisitState state, const Rect& canvasRect, float scale,
               std::vector<Element>& out);

    SlotRegistry<CanvasEntry> _canvases; // sorting order (from each Gather), ties in the order registered
    SlotRegistry<IRaycaster*> _raycasters;
    uint64_t _registered = 0; // canvases and raycasters registered so far, for their order
    EventSystem _events;
    UiDrawData _draw;
    std::shared_ptr<Texture> _white;
};

} // namespace engine
