#pragma once
// The game scene's real views with a presenter stepped by a host component instead of the scene
// entry, so a test decides when each level is set up and started and can put events (goal,
// fail area, deaths) into a chosen physics step.
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "game/FailArea.h"
#include "game/GameRule.h"
#include "game/GameScene.h"
#include "game/GoalView.h"
#include "game/HumanView.h"
#include "game/LevelModel.h"
#include "game/Presenter.h"
#include "game/ViewController.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

#include <functional>
#include <memory>
#include <string>

class PresenterFixture : public GameTest {
protected:
    /// Runs `beforeStep` and then the presenter's step in every physics step.
    struct Host : engine::Component {
        game::Presenter* presenter = nullptr;
        std::function<void()> beforeStep;
        void FixedUpdate() override {
            if (beforeStep) beforeStep();
            if (presenter) presenter->ManualFixedUpdate(engine::Time::fixedDeltaTime());
        }
    };

    PresenterFixture() {
        engine::SceneObject* root = Instantiate("Scene");
        EXPECT_NE(root, nullptr);
        // The scene entry would run its own level loop: this fixture drives the presenter.
        scene().Destroy(root->GetComponentInChildren<game::GameScene>());
        vc = root->GetComponentInChildren<game::ViewController>();
        host = AddTo<Host>("Host");
        presenter = std::make_unique<game::Presenter>(*vc, nullptr, game::RoutineDelegator(*host));
        presenter->Initialize(rule);
        host->presenter = presenter.get();
        model.SetTemplateName("TestLevel");
    }

    const game::GameViews& views() const { return vc->gameViews(); }
    game::PlayerView& player() const { return *views().player(); }
    engine::Rigidbody& body() const { return *player().body(); }
    engine::Collider& ballCollider() const { return *player().GetComponent<engine::Collider>(); }
    game::LevelView& level() const { return *presenter->level(); }

    /// Runs the setup routine; returns whether it reported an error.
    bool SetupLevel(game::ILevelModel& m) {
        bool error = false;
        host->StartRoutine(presenter->CoSetupLevel(m, [&error] { error = true; }));
        return error;
    }
    bool SetupLevel() { return SetupLevel(model); }
    /// What the level loop does once a level is set up.
    void StartLevel() {
        rule.StartLevel();
        host->StartRoutine(presenter->CoOnStartLevel());
    }
    /// Steps whole frames until the presenter has run `steps` more physics steps.
    void Steps(int steps) {
        int seen = 0;
        auto before = host->beforeStep;
        host->beforeStep = [&seen, before] {
            if (before) before();
            ++seen;
        };
        while (seen < steps)
            Step();
        host->beforeStep = before;
    }
    /// Runs `action` in the next physics step, before the presenter's step, then that step.
    void InNextStep(std::function<void()> action) {
        auto before = host->beforeStep;
        bool done = false;
        host->beforeStep = [&done, action, before] {
            if (before) before();
            if (!done) action();
            done = true;
        };
        while (!done)
            Step();
        host->beforeStep = before;
    }

    /// Puts the ball at `at`, at rest (its object and its body).
    void PlaceBall(engine::Vec3 at) {
        player().transform().SetPosition(at);
        body().SetPosition(at);
        body().SetVelocity(engine::Vec3::Zero());
    }

    void ReachGoal() { GoalEntrance().OnTriggerEnter(ballCollider()); }
    void EnterFailArea() { FailTrigger().OnTriggerEnter(ballCollider()); }
    game::TriggerHandler& GoalEntrance() const {
        return *level()
                    .goal()
                    ->transform()
                    .Find("Entrance")
                    ->sceneObject()
                    .GetComponent<game::TriggerHandler>();
    }
    game::TriggerHandler& FailTrigger() const {
        return *views().failArea()->GetComponent<game::TriggerHandler>();
    }
    void Kill(game::HumanView& h) {
        h.transform().Find("Body")->sceneObject().GetComponent<game::TriggerHandler>()->OnTriggerEnter(
            ballCollider());
    }
    /// The level's living people, in order.
    std::vector<game::HumanView*> People() const {
        std::vector<game::HumanView*> out;
        for (const auto& h : level().humans())
            if (h && h->state() != game::HumanView::State::Die && h->state() != game::HumanView::State::Died)
                out.push_back(h.get());
        return out;
    }
    /// Texels of the ball's kept paint that are not white.
    int PaintedTexels() const {
        int n = 0;
        for (const engine::Color& c : player().paint()->mainTexture()->GetPixels())
            if (c.r < 0.95f || c.g < 0.95f || c.b < 0.95f) ++n;
        return n;
    }

    game::ViewController* vc = nullptr;
    Host* host = nullptr;
    game::GameRule rule;
    std::unique_ptr<game::Presenter> presenter;
    game::LevelModel model;
};
