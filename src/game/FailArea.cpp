#include "game/FailArea.h"

#include "Utils/PhysicsUtil.h"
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
    Setup(course, ballStart, {});
}

void FailArea::Setup(const engine::Bounds& course, engine::Vec3 ballStart,
                     const std::vector<engine::Bounds>& pools) {
    _failed = false;
    _bounds = PlaySpace(course, ballStart, _margin, _headroom);
    _bounded = true;
    _pools = pools;
}

bool FailArea::OverPool(engine::Vec3 p) const {
    for (const engine::Bounds& pool : _pools) {
        const engine::Vec3 lo = pool.min();
        const engine::Vec3 hi = pool.max();
        if (p.x >= lo.x - _margin && p.x <= hi.x + _margin && p.z >= lo.z - _margin && p.z <= hi.z + _margin)
            return true;
    }
    return false;
}

void FailArea::ManualUpdate() {
    if (TriggerHandler* h = _triggerHandler.get(); h && h->enter()) _failed = true;
}

void FailArea::ManualUpdate(engine::Vec3 ballPosition, bool afloat) {
    ManualUpdate();
    if (!_bounded) return;
    if (!_bounds.Contains(ballPosition) || (afloat && !OverPool(ballPosition))) _failed = true;
}

void FailArea::ManualUpdate(const PlayerView& ball) {
    const engine::Vec3 p = ball.rigidbodyPosition();
    ManualUpdate(p, PhysicsUtil::IsUnderPlane(ball.waterSurface(), p, PlayerView::Radius));
}

void FailArea::ManualLateUpdate() {
    if (TriggerHandler* h = _triggerHandler.get()) h->ResetTriggerState();
}

} // namespace game
