/*
 * Merges the pointer events that arrive between two ClearInput calls into one state. Flags stay
 * set once raised, drag movements add up, and the position is that of the latest event, so order
 * and number of events are lost. The owner must read the state before clearing it.
 */
#include "Views/Ui/ScreenInputPoller.h"

#include "core/Mathf.h"
#include "resources/ComponentRegistry.h"

namespace game {

using engine::Mathf;
using engine::PointerEventData;

ROLLPAINT_COMPONENT(ScreenInputPoller)

void ScreenInputPoller::Initialize() {
    _rectTransform = GetComponent<engine::RectTransform>();
}

engine::Rect ScreenInputPoller::rect() const {
    const engine::RectTransform* r = _rectTransform.get();
    return r ? r->rect() : engine::Rect{};
}

void ScreenInputPoller::ClearInput() {
    _beginDrag = _drag = _endDrag = _pointerClick = _pointerDown = _pointerUp = false;
    _normalizedDelta = {};
    _screenPosition = {};
}

void ScreenInputPoller::OnBeginDrag(PointerEventData& e) {
    _screenPosition = e.position;
    _beginDrag = true;
    _dragging = true;
}

void ScreenInputPoller::OnDrag(PointerEventData& e) {
    _screenPosition = e.position;
    _drag = true;
    _dragging = true;
    // On a rectangle 1000 wide, a movement of 100 gives 100 / 500 = 0.2, four times what
    // ScreenInput records for it.
    float x = Mathf::Clamp(e.delta.x / (rect().width * 0.5f), -1.0f, 1.0f);
    float y = Mathf::Clamp(e.delta.y / (rect().height * 0.5f), -1.0f, 1.0f);
    // Several drag events can fall in one step: two of 0.8 leave 1.6.
    _normalizedDelta += engine::Vec2{x, y};
}

void ScreenInputPoller::OnEndDrag(PointerEventData& e) {
    _screenPosition = e.position;
    _endDrag = true;
    // Only the end of the drag clears this; a pointer-up alone does not.
    _dragging = false;
}

void ScreenInputPoller::OnPointerClick(PointerEventData& e) {
    _screenPosition = e.position;
    _pointerClick = true;
}

void ScreenInputPoller::OnPointerDown(PointerEventData& e) {
    _screenPosition = e.position;
    _pointerDown = true;
}

void ScreenInputPoller::OnPointerUp(PointerEventData& e) {
    _screenPosition = e.position;
    _pointerUp = true;
}

} // namespace game
