#pragma once
// Condenses the pointer events on its rectangle into state the game polls once per physics
// step: which kinds of event arrived since the last ClearInput, whether a drag is in progress,
// the last pointer position, and the drag movement normalised to half the rectangle's size
// (each event's movement clamped to -1..1 per axis; the sum is not clamped). Pointers are not
// told apart.
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"
#include "ui/EventHandlers.h"
#include "ui/Rect.h"
#include "ui/RectTransform.h"

namespace game {

class ScreenInputPoller : public engine::Component, public engine::IPointerEventHandlers {
public:
    /// Takes the component's own rectangle (none when its object has no RectTransform).
    void Initialize();
    /// Ends a step: per-step flags false, movement and position zero; `dragging` stays.
    void ClearInput();

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    bool beginDrag() const { return _beginDrag; }
    bool drag() const { return _drag; }
    bool endDrag() const { return _endDrag; }
    bool dragging() const { return _dragging; }
    bool pointerClick() const { return _pointerClick; }
    bool pointerDown() const { return _pointerDown; }
    bool pointerUp() const { return _pointerUp; }
    engine::Vec2 normalizedDelta() const { return _normalizedDelta; }
    engine::Vec2 screenPosition() const { return _screenPosition; }
    /// The rectangle of the poller's RectTransform in its own units; empty before Initialize.
    engine::Rect rect() const;

    static void DeclareFields(engine::FieldList<ScreenInputPoller>&) {}

private:
    engine::Ref<engine::RectTransform> _rectTransform;
    bool _beginDrag = false;
    bool _drag = false;
    bool _endDrag = false;
    bool _dragging = false;
    bool _pointerClick = false;
    bool _pointerDown = false;
    bool _pointerUp = false;
    engine::Vec2 _normalizedDelta;
    engine::Vec2 _screenPosition;
};

} // namespace game
