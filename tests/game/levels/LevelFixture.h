#pragma once
// The game's level templates: loading one under a level root, reading its course from the
// content (floors, water, obstacles, people), and a run that drives the ball through it the way
// the presenter's physics step does, with the game's fail area: the level's own bounds with the
// fail area's margins.
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "core/Bounds.h"
#include "game/FailArea.h"
#include "game/HumanView.h"
#include "game/LevelBounds.h"
#include "game/LevelStepper.h"
#include "game/LevelView.h"
#include "game/PlayerView.h"
#include "physics/BoxCollider.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class LevelFixture : public GameTest {
public:
    static constexpr int LevelCount = 16;
    static std::string LevelName(int n) {
        return std::string(n < 10 ? "Level0" : "Level") + std::to_string(n);
    }

protected:
    /// Loads Levels/LevelNN under a fresh level root; null (and a failed expectation) if it
    /// does not load.
    game::LevelView* Load(int n) {
        levelRoot = Create("Level Root");
        engine::SceneObject* o = Instantiate("Levels/" + LevelName(n), &levelRoot->transform());
        EXPECT_NE(o, nullptr) << LevelName(n);
        level = o ? o->GetComponent<game::LevelView>() : nullptr;
        return level;
    }

    std::vector<engine::Collider*> Tagged(const std::string& tag) const {
        std::vector<engine::Collider*> out;
        for (engine::Collider* c : level->GetComponentsInChildren<engine::Collider>())
            if (c->tag() == tag) out.push_back(c);
        return out;
    }

    /// The world bounds of the floors, taken once the physics has placed them.
    std::vector<engine::Bounds> FloorBounds() const {
        std::vector<engine::Bounds> out;
        for (engine::Collider* c : Tagged("Floor"))
            out.push_back(c->bounds());
        return out;
    }
    static bool Floored(const std::vector<engine::Bounds>& floors, float x, float z) {
        return std::any_of(floors.begin(), floors.end(), [&](const engine::Bounds& b) {
            return x >= b.min().x && x <= b.max().x && z >= b.min().z && z <= b.max().z;
        });
    }
    engine::Vec3 GoalAt() const { return level->goal()->transform().Find("Entrance")->position(); }
    float GoalZ() const { return GoalAt().z; }

    /// The water plane of the ball.
    static constexpr float WaterY = -8.0f;

    /// The ball from its template and a fail area bounded by the level's course, as the
    /// presenter sets it up, stepped by a LevelStepper with the ball driven in every step as the
    /// presenter drives it: thrown in the first step, then its steering force for `drag(ball)`
    /// and its buoyancy.
    void StartRun(std::function<engine::Vec2(game::PlayerView&)> drag) {
        engine::SceneObject* ballObject = Instantiate("Ball/Ball");
        ASSERT_NE(ballObject, nullptr);
        ball = ballObject->GetComponent<game::PlayerView>();
        engine::SceneObject* failObject = Create("Fail Area");
        auto* body = failObject->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        auto* handler = failObject->AddComponent<game::TriggerHandler>();
        fail = failObject->AddComponent<game::FailArea>();
        fail->SetTriggerHandler(handler);
        ball->Initialize();
        ball->Setup();
        auto* stepper = levelRoot->AddComponent<game::LevelStepper>();
        stepper->SetLevel(level);
        stepper->SetFailArea(fail);
        stepper->onStep = [this, drag](game::LevelView& l) {
            game::PlayerView& b = *ball;
            if (!thrown) {
                const std::optional<engine::Bounds> course = game::LevelBounds::Course(l);
                ASSERT_TRUE(course.has_value());
                fail->Setup(*course, game::PlayerView::ThrowStart(), game::LevelBounds::Pools(l));
                playSpace = game::FailArea::PlaySpace(*course, game::PlayerView::ThrowStart(), fail->margin(),
                                                      fail->headroom());
                b.Thrown();
                thrown = true;
            }
            fail->ManualUpdate(b);
            killed += int(l.hitHumans().size());
            if (!l.goaled() && !fail->failed()) b.AddForce(b.CalcForceByInput(drag(b)));
            b.AddForce(b.CalcCurrentBuoyancy());
            b.ManualFixedUpdate(engine::Time::fixedDeltaTime());
            enteredWater = enteredWater || b.enteredWater();
            b.ManualLateUpdate();
        };
    }
    /// Steps until the goal or the fail area has the ball, or `seconds` pass; returns the
    /// seconds it took.
    float RunToEnd(float seconds) {
        float start = engine::Time::time();
        while (!level->goaled() && !fail->failed() && engine::Time::time() - start < seconds)
            Step();
        return engine::Time::time() - start;
    }

    engine::SceneObject* levelRoot = nullptr;
    game::LevelView* level = nullptr;
    game::PlayerView* ball = nullptr;
    game::FailArea* fail = nullptr;
    engine::Bounds playSpace;
    bool thrown = false;
    bool enteredWater = false;
    int killed = 0;
};
