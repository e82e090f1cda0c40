#pragma once
// Steps a level where no presenter does (the crowd-only CrowdRun scene, tests, the crowd
// benchmark): in every physics step the level and the fail area run their step and late step in the game's
// order, and an optional body (the ball) is kept rolling down the course at rollSpeed. Without a configured
// level it steps the first LevelView among its children.
#include "core/Component.h"
#include "core/Ref.h"
#include "game/FailArea.h"
#include "game/LevelView.h"
#include "physics/Rigidbody.h"
#include "resources/FieldList.h"

#include <functional>

namespace game {

class LevelStepper : public engine::Component {
public:
    void SetLevel(LevelView* level) { _level = level; }
    void SetFailArea(FailArea* failArea) { _failArea = failArea; }

    /// Called inside every step, after the level's and fail area's updates and before their
    /// late updates: what a presenter would read (hitHumans, goaled, failed) is live.
    std::function<void(LevelView&)> onStep;
    float rollSpeed = 0.0f;

    void Start() override;
    void FixedUpdate() override;

    static void DeclareFields(engine::FieldList<LevelStepper>& f);

private:
    engine::Ref<LevelView> _level;
    engine::Ref<FailArea> _failArea;
    engine::Ref<engine::Rigidbody> _ball;
    bool _initialized = false;
};

} // namespace game
