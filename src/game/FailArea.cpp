#include "game/FailArea.h"

#include "Views/TriggerHandler.h"
#include "core/Log.h"
#include "game/PlayerView.h"
#include "resources/ComponentRegistry.h"
#include "resources/FieldRange.h"

namespace game {

ROLLPAINT_COMPONENT(FailArea)

void FailArea::DeclareFields(engine::FieldList<FailArea>& f) {
    f.Add("_triggerHandler", &FailArea::_triggerHandler);
    f.Add("_margin", &FailArea::_margin, engine::FieldRange::NonNegative);
    f.Add("_headroom", &FailArea::_headroom, engine::FieldRange::NonNegative);
}

engine::Bounds FailArea::PlaySpace(const engine::Bounds& course, engine::Vec3 ballStart, float margin,
                                   float headroom) {
    engine::Bounds space = course;
    space.Encapsulate(ballStart);
    engine::Vec3 lo = space.min() - engine::Vec3{margin, margin, margin};
    engine::Vec3 hi = space.max() + engine::Vec3{margin, headroom, margin};
    return engine::Bounds::FromMinMax(lo, hi);
}

void FailArea::Initialize() {
    if (TriggerHandler* h = _triggerHandler.get())
        h->Setup<PlayerView>();
    else
        engine::Log::Error("[FailArea] " + sceneObject().Path() + ": _triggerHandler is not set");
}

void FailArea::Setup() {
    _failed = false;
    _bounded = false;
}

void FailArea::Setup(const engine::Bounds& course, engine::Vec3 ballStart) {
    _failed = false;
    _bounds = PlaySpace(course, ballStart, _margin, _headroom);
    _bounded = true;
}

void FailArea::ManualUpdate() {
    if (TriggerHandler* h = _triggerHandler.get(); h && h->enter()) _failed = true;
}

void FailArea::ManualUpdate(engine::Vec3 ballPosition) {
    ManualUpdate();
    if (_bounded && !_bounds.Contains(ballPosition)) _failed = true;
}

void FailArea::ManualLateUpdate() {
    if (TriggerHandler* h = _triggerHandler.get()) h->ResetTriggerState();
}

} // namespace game
