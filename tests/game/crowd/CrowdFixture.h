#pragma once
// People from the real person template on a deck inside a level that a LevelStepper advances each
// physics step, and colliders to hand to their trigger volumes as the physics layer would.
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "game/CrowdLayers.h"
#include "game/GoalView.h"
#include "game/HumanView.h"
#include "game/LevelStepper.h"
#include "game/LevelView.h"
#include "game/PlayerView.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/SphereCollider.h"

#include <string>
#include <vector>

class CrowdFixture : public GameTest {
protected:
    using State = game::HumanView::State;
    static constexpr float PhysicsStep = 0.02f;

    CrowdFixture() {
        game::CrowdLayers::Apply();
        levelObject = Create("Level");
        level = levelObject->AddComponent<game::LevelView>();
        crowd = Create("Crowd", levelObject);
        // People need ground under their feet: a deck wide and long enough for every test's
        // crowd, its top at height 0.
        deck = Create("Deck", levelObject);
        deck->SetTag("Floor");
        // (Ray casts lose precision on boxes far larger than this.)
        deck->transform().SetPosition({100, -0.5f, 150});
        deck->AddComponent<engine::BoxCollider>()->SetSize({600, 1, 600});
        goal = Volume("Goal", {0, 1, 1000}, {9, 3, 1});
        goal->sceneObject().AddComponent<game::GoalView>()->SetEntrance(goal);
        level->SetGoal(goal->sceneObject().GetComponent<game::GoalView>());
        // Far away and on the default layer, which the crowd's volumes ignore: these colliders
        // reach people only when a test hands them over.
        ball = Tagged("Ball", "Player");
        ball->sceneObject().AddComponent<game::PlayerView>();
    }

    /// A trigger box with a handler, on the default layer.
    game::TriggerHandler* Volume(const std::string& name, engine::Vec3 at, engine::Vec3 size) {
        engine::SceneObject* o = Create(name);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return o->AddComponent<game::TriggerHandler>();
    }

    /// A collider tagged `tag` that physics never brings to the crowd.
    engine::Collider* Tagged(const std::string& name, const std::string& tag) {
        engine::SceneObject* o = Create(name);
        o->SetTag(tag);
        o->transform().SetPosition({500, 0, -500});
        return o->AddComponent<engine::SphereCollider>();
    }

    game::HumanView* Person(engine::Vec3 at, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = Instantiate("People/Human", &(parent ? parent : crowd)->transform());
        if (!o) return nullptr;
        o->transform().SetPosition(at);
        return o->GetComponent<game::HumanView>();
    }

    /// Starts stepping the level (its Initialize runs in the first physics step).
    void StartLevel() {
        stepper = levelObject->AddComponent<game::LevelStepper>();
        stepper->SetLevel(level);
        stepper->onStep = [this](game::LevelView& l) {
            hitsPerStep.push_back(l.hitHumans());
            if (onStep) onStep();
        };
    }

    static game::TriggerHandler* Volume(game::HumanView* h, const char* name) {
        return h->transform().Find(name)->sceneObject().GetComponent<game::TriggerHandler>();
    }
    static void Touch(game::HumanView* h, engine::Collider* c) { Volume(h, "Body")->OnTriggerEnter(*c); }
    void SeeBall(game::HumanView* h) { Volume(h, "Fov")->OnTriggerEnter(*ball); }
    void Kill(game::HumanView* h) { Touch(h, ball); }

    /// Brings a fresh person to running after noticing the ball.
    bool MakeRun(game::HumanView* h) {
        Step(2);
        SeeBall(h);
        bool ran = StepUntil([h] { return h->state() == State::Running; });
        EXPECT_TRUE(ran) << "state " << int(h->state());
        return ran;
    }
    static bool Playing(game::HumanView* h, const std::string& stateName) {
        return h->animator()->GetCurrentAnimatorStateInfo(0).IsName(stateName);
    }

    engine::SceneObject* levelObject = nullptr;
    engine::SceneObject* crowd = nullptr;
    engine::SceneObject* deck = nullptr;
    game::LevelView* level = nullptr;
    game::LevelStepper* stepper = nullptr;
    game::TriggerHandler* goal = nullptr;
    engine::Collider* ball = nullptr;
    std::vector<std::vector<game::HumanView*>> hitsPerStep;
    std::function<void()> onStep;
};
