#pragma once
// The whole game scene, its level loop running as in play, with the verbs the watchers beside
// the game react to: reach the goal, leave the course, kill people, drag a finger. The player's
// settings start from their defaults, without a store, and are put back after the test.
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "core/Screen.h"
#include "game/FailArea.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "game/LevelView.h"
#include "game/PlayerView.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "settings/PlayerSettings.h"

class FeedbackFixture : public GameTest {
protected:
    FeedbackFixture() {
        game::PlayerSettings::Current().Reset();
        engine::Screen::SetSize(780, 1688);
        LoadGame();
    }
    ~FeedbackFixture() override { game::PlayerSettings::Current().Reset(); }

    /// Builds the game scene anew (a fresh start of the game in the same run).
    void LoadGame() {
        if (root) scene().Destroy(root);
        Step();
        root = Instantiate("Scene");
        EXPECT_NE(root, nullptr);
        gameScene = root->GetComponentInChildren<game::GameScene>();
    }
    template <class T> T* Find() const { return root->GetComponentInChildren<T>(true); }

    const game::Presenter& presenter() const { return *gameScene->presenter(); }
    game::PlayerView& player() const { return *gameScene->viewController()->gameViews().player(); }
    game::LevelView* level() const { return gameScene->presenter() ? presenter().level() : nullptr; }
    engine::Collider& ballCollider() const { return *player().GetComponent<engine::Collider>(); }

    /// Steps until a level is set up, the ball thrown and the loop past the level's start (it
    /// looks for the level's end only then).
    bool UntilPlaying() {
        auto playing = [this] {
            return gameScene->initialized() && presenter().setupLevel() && presenter().readyRun() &&
                   gameScene->rule()->isPlayingLevel();
        };
        if (!StepUntil(playing, 10.0f)) return false;
        StepSeconds(game::Presenter::StartWait);
        return playing();
    }
    /// Puts the ball at `at`, at rest.
    void PlaceBall(engine::Vec3 at) {
        player().transform().SetPosition(at);
        player().body()->SetPosition(at);
        player().body()->SetVelocity(engine::Vec3::Zero());
    }
    void ReachGoal() { level()->goal()->entrance()->OnTriggerEnter(ballCollider()); }
    void LeaveCourse() {
        gameScene->viewController()
            ->gameViews()
            .failArea()
            ->GetComponent<game::TriggerHandler>()
            ->OnTriggerEnter(ballCollider());
    }
    /// Kills up to `n` living people of the level in the coming step; returns how many.
    int Kill(int n) {
        int killed = 0;
        for (const auto& ref : level()->humans()) {
            game::HumanView* h = ref.get();
            if (!h || h->dead() || killed == n) continue;
            h->transform().Find("Body")->sceneObject().GetComponent<game::TriggerHandler>()->OnTriggerEnter(
                ballCollider());
            ++killed;
        }
        return killed;
    }
    /// A finger put down mid-screen and dragged sideways over a few frames, through the input.
    void Drag() {
        engine::Vec2 at{390.0f, 600.0f};
        engine::Input::BeginTouch(0, at);
        Step();
        for (int i = 0; i < 6; ++i) {
            at.x += 25.0f;
            engine::Input::MoveTouch(0, at);
            Step();
        }
        engine::Input::EndTouch(0);
        Step();
    }

    engine::SceneObject* root = nullptr;
    game::GameScene* gameScene = nullptr;
};
