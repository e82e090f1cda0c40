/*
 * Drives a level from the physics step. Start settles which level to use; FixedUpdate sets it up
 * on the first step that has one, then runs the updates, the callback and the late updates in
 * turn. Without a level a step returns at once, leaving the fail area and the ball alone too.
 */
#include "game/LevelStepper.h"

#include "core/Log.h"
#include "game/FailArea.h"
#include "game/GoalView.h"
#include "game/LevelView.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(LevelStepper)

void LevelStepper::DeclareFields(engine::FieldList<LevelStepper>& f) {
    f.Add("_level", &LevelStepper::_level);
    f.Add("_failArea", &LevelStepper::_failArea);
    f.Add("_ball", &LevelStepper::_ball);
    f.Add("rollSpeed", &LevelStepper::rollSpeed, engine::FieldRange::Speed);
}

void LevelStepper::Start() {
    // A level cloned from a template under this object is found there.
    if (!_level) _level = GetComponentInChildren<LevelView>();
    if (!_level) engine::Log::Error("[LevelStepper] " + sceneObject().Path() + ": no level to step");
}

void LevelStepper::FixedUpdate() {
    LevelView* level = _level.get();
    if (!level) return;
    FailArea* fail = _failArea.get();
    // Setup belongs to the first step that finds a level, so one assigned after Start is still
    // initialised before its first update.
    if (!_initialized) {
        _initialized = true;
        level->Initialize();
        if (fail) {
            fail->Initialize();
            fail->Setup();
        }
    }
    level->ManualUpdate();
    if (fail) fail->ManualUpdate();
    // Only z is replaced, so falling and sideways motion survive: with rollSpeed 5, a velocity of
    // (1, -2, 0) becomes (1, -2, 5).
    if (engine::Rigidbody* ball = _ball.get(); ball && rollSpeed > 0.0f) {
        engine::Vec3 v = ball->velocity();
        ball->SetVelocity({v.x, v.y, rollSpeed});
    }
    if (onStep) onStep(*level);
    level->ManualLateUpdate();
    if (fail) fail->ManualLateUpdate();
}

} // namespace game
