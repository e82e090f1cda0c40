/*
 * Records pointer events for an owner that reads them in a batch. Each handler passes its event
 * through OnFireInput, which translates it at once and appends it to a queue; the owner reads the
 * queue and then clears it, otherwise it keeps growing. The drag handlers also move the debug
 * marks, after recording, so the marks never affect what is recorded.
 */
#include "Views/Ui/ScreenInput.h"

#include "core/Mathf.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "resources/ComponentRegistry.h"

#include <limits>

namespace game {

using engine::Mathf;
using engine::PointerEventData;

ROLLPAINT_COMPONENT(ScreenInput)

void ScreenInput::DeclareFields(engine::FieldList<ScreenInput>& f) {
    f.Add("_enabledDebugView", &ScreenInput::_enabledDebugView);
    f.Add("_beginPositionMarkForDebug", &ScreenInput::_beginPositionMarkForDebug);
    f.Add("_dragPositionMarkForDebug", &ScreenInput::_dragPositionMarkForDebug);
}

void ScreenInput::Initialize(engine::Camera* camera) {
    _rectTransform = GetComponent<engine::RectTransform>();
    _camera = camera;
    // Replaces the default of 0 so that the ray has no length limit.
    _rayCastDistance = std::numeric_limits<float>::infinity();
    // Both marks are required, because the drag handlers use them without checking each one.
    _hasDebugUi = _beginPositionMarkForDebug && _dragPositionMarkForDebug;
    if (_hasDebugUi) {
        _beginPositionMarkForDebug->sceneObject().SetActive(false);
        _dragPositionMarkForDebug->sceneObject().SetActive(false);
    }
    _initialized = true;
}

// Gives the oldest queued record: after a down, a drag and an up it returns the down.
ScreenInput::Data ScreenInput::latestLevelInput() const {
    return _inputsSincePrevManualUpdate.empty() ? TranslateEmpty() : _inputsSincePrevManualUpdate.front();
}

void ScreenInput::OnFireInput(EventType type, const PointerEventData& e) {
    // Events before Initialize are dropped, as the camera, rectangle and ray length are not set
    // yet.
    if (!_initialized) return;
    _inputsSincePrevManualUpdate.push_back(Translate(type, e));
}

ScreenInput::Data ScreenInput::Translate(EventType type, const PointerEventData& e) const {
    Data d;
    d.eventType = type;
    if (const engine::Camera* camera = _camera.get()) {
        // The ray follows the mouse position at this moment, while `position` below comes from the
        // event, so the two can differ with several touches.
        engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
        d.hit = engine::Physics::Raycast(ray, d.raycastHit, _rayCastDistance);
        // A miss gets a blank hit record, so nothing the cast may have written is left in it.
        if (!d.hit) d.raycastHit = engine::RayHit();
    }
    engine::Rect r = _rectTransform ? _rectTransform->rect() : engine::Rect{};
    d.deltaFromPrevFrame = e.delta;
    // On a rectangle 1000 wide, a movement of 100 gives 100 / 1000 * 0.5 = 0.05; the clamp takes
    // effect only beyond two full widths.
    d.normalizedDeltaFromPrevFrame = {Mathf::Clamp(e.delta.x / r.width * 0.5f, -1.0f, 1.0f),
                                      Mathf::Clamp(e.delta.y / r.height * 0.5f, -1.0f, 1.0f)};
    d.position = e.position;
    d.clickedPosition = e.pressPosition;
    return d;
}

void ScreenInput::OnBeginDrag(PointerEventData& e) {
    OnFireInput(EventType::BeginDrag, e);
    if (!ShowsDebug()) return;
    _beginPositionMarkForDebug->sceneObject().SetActive(true);
    // Marks where the pointer went down, not where it was when the drag was recognised.
    _beginPositionMarkForDebug->SetScreenPivot(e.pressPosition);
}

void ScreenInput::OnDrag(PointerEventData& e) {
    OnFireInput(EventType::Drag, e);
    if (!ShowsDebug()) return;
    _dragPositionMarkForDebug->sceneObject().SetActive(true);
    _dragPositionMarkForDebug->SetScreenPivot(e.position);
}

void ScreenInput::OnEndDrag(PointerEventData& e) {
    OnFireInput(EventType::EndDrag, e);
    if (!ShowsDebug()) return;
    _beginPositionMarkForDebug->sceneObject().SetActive(false);
    _dragPositionMarkForDebug->sceneObject().SetActive(false);
}

void ScreenInput::OnPointerClick(PointerEventData& e) {
    OnFireInput(EventType::PointerClick, e);
}

void ScreenInput::OnPointerDown(PointerEventData& e) {
    OnFireInput(EventType::PointerDown, e);
}

void ScreenInput::OnPointerUp(PointerEventData& e) {
    OnFireInput(EventType::PointerUp, e);
}

} // namespace game
