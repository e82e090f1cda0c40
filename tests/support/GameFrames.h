#pragma once
// Helpers for running the real game scene frame by frame: steering the ball through the
// engine's input as a finger would, and telling level loads from steady frames by the game's
// own state. Shared by the game benchmark and the steady-frame allocation test.
#include "core/Scene.h"
#include "core/Screen.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "input/Input.h"

#include <algorithm>

namespace support {

/// Steers the ball the way a finger does, through the engine's input: one finger held on the
/// screen and dragged sideways toward the nearest living person ahead (the goal when there is
/// none), lifted and set down again when it runs out of screen. Enough to keep the ball
/// steered and the people dying; not a player that tries to win.
class BallSteering {
public:
    static constexpr int Finger = 0;
    /// How far ahead the steering looks for people, and the pixels of drag per unit of the
    /// ball's sideways error and speed.
    static constexpr float LookAhead = 25.0f;
    static constexpr float ErrorGain = 1.5f;
    static constexpr float SpeedGain = 0.4f;
    static constexpr float ForwardPixels = 2.0f;

    void Step(const game::GameScene& gameScene) {
        if (!gameScene.initialized()) return;
        const game::Presenter& presenter = *gameScene.presenter();
        const game::LevelView* level = presenter.level();
        if (!level || !presenter.readyRun() || !gameScene.rule()->isPlayingLevel()) {
            Lift();
            return;
        }
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        if (!_down) {
            _finger = {w * 0.5f, h * 0.25f};
            engine::Input::BeginTouch(Finger, _finger);
            _down = true;
            return;
        }
        const game::PlayerView& ball = *gameScene.viewController()->gameViews().player();
        const engine::Vec3 at = ball.transform().position();
        const float speedX = ball.body() ? ball.body()->velocity().x : 0.0f;
        float targetX = level->goal() ? level->goal()->transform().position().x : 0.0f;
        float nearest = LookAhead;
        for (const auto& ref : level->humans()) {
            const game::HumanView* human = ref.get();
            if (!human || human->state() == game::HumanView::State::Die ||
                human->state() == game::HumanView::State::Died)
                continue;
            const float ahead = human->currentPosition().z - at.z;
            if (ahead > 0.5f && ahead < nearest) {
                nearest = ahead;
                targetX = human->currentPosition().x;
            }
        }
        const float dx = std::clamp((targetX - at.x) * ErrorGain - speedX * SpeedGain, -12.0f, 12.0f);
        _finger = _finger + engine::Vec2{dx, ForwardPixels};
        if (_finger.x < w * 0.05f || _finger.x > w * 0.95f || _finger.y > h * 0.9f) {
            Lift();
            return;
        }
        engine::Input::MoveTouch(Finger, _finger);
    }

private:
    void Lift() {
        if (_down) engine::Input::EndTouch(Finger);
        _down = false;
    }

    bool _down = false;
    engine::Vec2 _finger;
};

inline const game::LevelView* LevelOf(const game::GameScene& gameScene) {
    const game::Presenter* presenter = gameScene.presenter();
    return presenter ? presenter->level() : nullptr;
}

inline engine::ObjectId LevelId(const game::GameScene& gameScene) {
    const game::LevelView* level = LevelOf(gameScene);
    return level ? level->id() : engine::ObjectId{};
}

/// The level is set up and every one of its people has started.
inline bool LevelStarted(const game::GameScene& gameScene) {
    const game::LevelView* level = LevelOf(gameScene);
    if (!level) return false;
    for (const auto& human : level->humans())
        if (human && !human->started()) return false;
    return true;
}

/// The level is in play: set up, its people started and its start over (the ball thrown).
inline bool LevelInPlay(const game::GameScene& gameScene) {
    const game::Presenter* presenter = gameScene.presenter();
    return presenter && presenter->readyRun() && LevelStarted(gameScene);
}

/// Tells a steady frame from a load frame: call Before ahead of the frame and Steady after it.
/// A frame is steady when no level is loading or starting in it: the level was in play before
/// the frame and is the same level after it. Not steady are the frames in which the
/// presenter's level changed (the old one disposed, the next one cloned and set up), those in
/// which the new level's people still had to start (their Start runs after the clone), and
/// those of the level's start (the presenter's start wait, before the ball is thrown, in which
/// the world takes its first steps with the level and its first frames are drawn). The end of a
/// level (the complete or fail sequence) is steady.
class FrameKind {
public:
    explicit FrameKind(const game::GameScene& gameScene) : _game(gameScene) {}
    void Before() {
        _before = LevelId(_game);
        _startedBefore = LevelInPlay(_game);
    }
    bool Steady() const { return _startedBefore && LevelId(_game) == _before; }
    /// A new level was set up in the frame.
    bool Loaded() const {
        const engine::ObjectId after = LevelId(_game);
        return after != _before && after.generation != 0;
    }

private:
    const game::GameScene& _game;
    engine::ObjectId _before;
    bool _startedBefore = false;
};

} // namespace support
