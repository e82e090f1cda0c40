#pragma once
// Turns the touches of each frame (the desktop's mouse is a touch too) into pointer events.
// For every active pointer, every frame: it asks every registered raycaster what lies under
// the pointer (before anything is dispatched), takes the best hit, then dispatches the press
// (down; the click handler takes a press that no down handler wants), the release (up, then a
// click when the release lands on what took the press and the pointer is still eligible, then
// the end of a drag) and, while the pointer moves, the drag: it begins once the pointer has
// moved `pixelDragThreshold` pixels from where it was pressed, then every moving frame drags;
// a drag taken by another object than the press releases the press and ends its click.
#include "ui/EventHandlers.h"
#include "ui/IRaycaster.h"

#include <vector>

namespace engine {

class EventSystem {
public:
    EventSystem();

    /// Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;

    /// One frame: every touch of Input, each asking `raycasters` (a raycaster's work may
    /// register or unregister others).
    void Process(SlotRegistry<IRaycaster*>& raycasters);

    /// The pointers seen this frame (tests and tools).
    const std::vector<PointerEventData>& pointers() const { return _pointers; }

    /// Every component on the first object, from `start` up its parents, implementing H.
    template <class H> static SceneObject* GetEventHandler(SceneObject* start);
    template <class H>
    static SceneObject* ExecuteHierarchy(SceneObject* start, void (H::*call)(PointerEventData&),
                                         PointerEventData& e);
    template <class H>
    static bool Execute(SceneObject* target, void (H::*call)(PointerEventData&), PointerEventData& e);

private:
    void Raycast(PointerEventData& e, SlotRegistry<IRaycaster*>& raycasters);
    void Press(PointerEventData& e);
    void Release(PointerEventData& e);
    void Drag(PointerEventData& e);

    std::vector<PointerEventData> _pointers; // active pointers, in the order they went down
    std::vector<bool> _seen;
    std::vector<RaycastResult> _results;
};

template <class H> bool HasHandler(const SceneObject& o) {
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

template <class H> SceneObject* EventSystem::GetEventHandler(SceneObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->sceneObject())) return &t->sceneObject();
    return nullptr;
}

template <class H>
bool EventSystem::Execute(SceneObject* target, void (H::*call)(PointerEventData&), PointerEventData& e) {
    if (!target || target->IsDestroyed()) return false;
    bool handled = false;
    // By index: a handler may add components to its object.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            (h->*call)(e);
            handled = true;
        }
    }
    return handled;
}

template <class H>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, void (H::*call)(PointerEventData&),
                                           PointerEventData& e) {
    SceneObject* target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, call, e);
    return target;
}

} // namespace engine
