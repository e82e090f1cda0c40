#pragma once
// Keeps every pointer event on its rectangle as a record of its own, oldest first, each with
// the result of a ray cast from a camera through the primary pointer, until the owner clears
// the queue after the frame. Drag movement is normalised to the full rectangle and halved (a
// movement of the whole width counts 0.5). Optional debug marks show where a drag began and
// where it is.
#include "Views/Ui/EventTypeExtension.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "physics/RayHit.h"
#include "render/Camera.h"
#include "resources/FieldList.h"
#include "ui/EventHandlers.h"
#include "ui/RectTransform.h"

#include <deque>

namespace game {

class ScreenInput : public engine::Component, public engine::IPointerEventHandlers {
public:
    struct Data {
        EventType eventType = EventType::None;
        engine::Vec2 deltaFromPrevFrame;
        engine::Vec2 normalizedDeltaFromPrevFrame;
        engine::Vec2 position;
        engine::Vec2 clickedPosition;
        engine::RayHit raycastHit;
        bool hit = false;

        bool isPointerDown() const { return eventType == EventType::PointerDown; }
        bool isPointerUp() const { return eventType == EventType::PointerUp; }
    };

    /// Events are recorded only after this.
    void Initialize(engine::Camera* camera);
    bool hasInput() const { return !_inputsSincePrevManualUpdate.empty(); }
    const std::deque<Data>& allInputsSincePrevManualUpdate() const { return _inputsSincePrevManualUpdate; }
    /// The first record queued since the last clear, or a new empty record.
    Data latestLevelInput() const;
    void ManualLateUpdateForClearInputs() { _inputsSincePrevManualUpdate.clear(); }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    static void DeclareFields(engine::FieldList<ScreenInput>& f);

private:
    void OnFireInput(EventType type, const engine::PointerEventData& e);
    Data Translate(EventType type, const engine::PointerEventData& e) const;
    static Data TranslateEmpty() { return Data(); }
    bool ShowsDebug() const { return _enabledDebugView && _hasDebugUi; }

    bool _enabledDebugView = false;
    engine::Ref<engine::RectTransform> _beginPositionMarkForDebug;
    engine::Ref<engine::RectTransform> _dragPositionMarkForDebug;
    bool _hasDebugUi = false;
    engine::Ref<engine::Camera> _camera;
    float _rayCastDistance = 0.0f;
    engine::Ref<engine::RectTransform> _rectTransform;
    std::deque<Data> _inputsSincePrevManualUpdate;
    bool _initialized = false;
};

} // namespace game
