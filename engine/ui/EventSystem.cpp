#include "ui/EventSystem.h"

#include "input/Input.h"

#include <algorithm>

namespace engine {

EventSystem::EventSystem() {
    _pointers.reserve(16);
    _seen.reserve(16);
    _results.reserve(32);
}

void EventSystem::Raycast(PointerEventData& e, SlotRegistry<IRaycaster*>& raycasters) {
    _results.clear();
    // A walk that survives changes: a raycaster's work (a matching hidden command) may
    // register or unregister others.
    raycasters.ForEach([this, &e](IRaycaster* r) {
        size_t before = _results.size();
        r->Raycast(e, _results);
        for (size_t k = before; k < _results.size(); ++k)
            _results[k].module = r;
    });
    auto better = [](const RaycastResult& a, const RaycastResult& b) {
        int pa = a.module ? a.module->sortOrderPriority() : 0,
            pb = b.module ? b.module->sortOrderPriority() : 0;
        if (pa != pb) return pa > pb;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        // The registry's order changes as raycasters leave: the one registered first wins.
        return a.module && b.module && a.module->_uiOrder < b.module->_uiOrder;
    };
    RaycastResult best;
    for (const RaycastResult& r : _results)
        if (r.isValid() && (!best.isValid() || better(r, best))) best = r;
    best.screenPosition = e.position;
    e.pointerCurrentRaycast = best;
}

void EventSystem::Press(PointerEventData& e) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.pressEventCamera =
        e.pointerCurrentRaycast.module ? e.pointerCurrentRaycast.module->eventCamera() : nullptr;
    SceneObject* target = e.pointerCurrentRaycast.gameObject.get();
    SceneObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(target, &IPointerDownHandler::OnPointerDown, e);
    // A click handler found this way gets no down event, but as pointerPress it still receives the
    // up and can be clicked.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(target);
    e.pointerPress = pressed;
    e.rawPointerPress = target;
    e.clickCount = 1;
    e.pointerDrag = GetEventHandler<IDragHandler>(target);
}

void EventSystem::Release(PointerEventData& e) {
    SceneObject* pressed = e.pointerPress.get();
    if (pressed) Execute<IPointerUpHandler>(pressed, &IPointerUpHandler::OnPointerUp, e);
    SceneObject* clickHandler =
        GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject.get());
    // The current raycast is compared, so sliding off the pressed object before letting go gives
    // no click.
    if (pressed && pressed == clickHandler && e.eligibleForClick)
        Execute<IPointerClickHandler>(pressed, &IPointerClickHandler::OnPointerClick, e);
    if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.get(), &IEndDragHandler::OnEndDrag, e);
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
}

void EventSystem::Drag(PointerEventData& e) {
    SceneObject* drag = e.pointerDrag.get();
    if (!e.IsPointerMoving() || !drag) return;
    if (!e.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
        // and begins the drag. The first OnDrag follows in the same call.
        if (!e.useDragThreshold || (e.pressPosition - e.position).SqrMagnitude() >= threshold * threshold) {
            Execute<IBeginDragHandler>(drag, &IBeginDragHandler::OnBeginDrag, e);
            e.dragging = true;
        }
    }
    if (!e.dragging) return;
    SceneObject* pressed = e.pointerPress.get();
    // When one object takes both press and drag, the press is kept, and a release over it still
    // clicks after dragging.
    if (pressed != drag) {
        if (pressed) Execute<IPointerUpHandler>(pressed, &IPointerUpHandler::OnPointerUp, e);
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(drag, &IDragHandler::OnDrag, e);
}

void EventSystem::Process(SlotRegistry<IRaycaster*>& raycasters) {
    _seen.assign(_pointers.size(), false);
    for (const Touch& t : Input::touches()) {
        size_t i = 0;
        while (i < _pointers.size() && _pointers[i].pointerId != t.fingerId)
            ++i;
        const bool fresh = i == _pointers.size();
        if (fresh) {
            PointerEventData e;
            e.pointerId = t.fingerId;
            e.position = t.position;
            _pointers.push_back(e);
            _seen.push_back(false);
        }
        _seen[i] = true;
        PointerEventData& e = _pointers[i];
        e.delta = fresh ? Vec2{} : t.position - e.position;
        e.position = t.position;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Raycast(e, raycasters);
        if (fresh) Press(e);
        if (released)
            Release(e);
        else
            Drag(e);
        if (released) _seen[i] = false;
    }
    // Pointers released this frame, or whose touch went away unseen, end here.
    for (size_t i = _pointers.size(); i-- > 0;) {
        if (_seen[i]) continue;
        bool known = false;
        for (const Touch& t : Input::touches())
            known = known || (t.fingerId == _pointers[i].pointerId);
        if (!known && (_pointers[i].pointerPress || _pointers[i].dragging)) Release(_pointers[i]);
        _pointers.erase(_pointers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace engine
