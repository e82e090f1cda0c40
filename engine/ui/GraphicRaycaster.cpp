/*
 * Registers with the scene's UiSystem while enabled and turns the canvas's gathered elements into
 * raycast hits. It appends every match unsorted; EventSystem picks the best and fills in module.
 */
#include "ui/GraphicRaycaster.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/UiSystem.h"

namespace engine {

ROLLPAINT_COMPONENT(GraphicRaycaster)

void GraphicRaycaster::OnEnable() {
    scene().System<UiSystem>().RegisterRaycaster(this);
}

void GraphicRaycaster::OnDisable() {
    if (auto* ui = scene().FindSystem<UiSystem>()) ui->UnregisterRaycaster(this);
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    auto* ui = scene().FindSystem<UiSystem>();
    if (!canvas || !ui) return;
    for (const UiSystem::Element& el : ui->ElementsOf(canvas)) {
        const Graphic* g = el.graphic;
        // The rectangle is the one gathered by UiSystem, so it is not worked out again for each
        // pointer.
        if (!g->raycastTarget || !el.blocksRaycasts || !g->HitTest(e.position, el.screenRect, eventCamera()))
            continue;
        RaycastResult r;
        r.gameObject = &g->sceneObject();
        r.sortingOrder = canvas->sortingOrder;
        // distance stays 0 for these hits, so depth ranks those of one canvas.
        r.depth = el.depth;
        r.screenPosition = e.position;
        results.push_back(r);
    }
}

} // namespace engine
