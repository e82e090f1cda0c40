// Whole frames of the game scene on the virtual clock: the scene entry, the level loop and the
// presenter stepping the levels of the list (the crowd fleeing and dying, the ball painted, the
// trail, the death bursts, the level-complete sequence), with the next level set up each time
// one ends. Heap allocations are reported per kind of frame, told apart by the game's own
// state: a load frame is one in which the presenter's level changed (the old one disposed, the
// next one cloned and set up) or in which the new level's people still had to start (their
// Start runs in the frame after the clone); every other frame with a level is a steady frame,
// and a steady frame should allocate nothing.
#include "core/Random.h"
#include "core/Scene.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "runtime/Screen.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

/// Steers the ball the way a finger does, through the engine's input: one finger held on the
/// screen and dragged sideways toward the nearest living person ahead (the goal when there is
/// none), lifted and set down again when it runs out of screen. Enough to keep the ball
/// steered and the people dying; not a player that tries to win.
class Steering {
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

const game::LevelView* LevelOf(const game::GameScene& gameScene) {
    const game::Presenter* presenter = gameScene.presenter();
    return presenter ? presenter->level() : nullptr;
}

engine::ObjectId LevelId(const game::GameScene& gameScene) {
    const game::LevelView* level = LevelOf(gameScene);
    return level ? level->id() : engine::ObjectId{};
}

/// The level is set up and every one of its people has started.
bool LevelStarted(const game::GameScene& gameScene) {
    const game::LevelView* level = LevelOf(gameScene);
    if (!level) return false;
    for (const auto& human : level->humans())
        if (human && !human->started()) return false;
    return true;
}

void RunGame(benchmark::State& state, bool steered) {
    engine::Application app;
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    game::GameScene* gameScene = app.LoadScene("Scene") ? app.scene().FindFirst<game::GameScene>() : nullptr;
    if (!gameScene) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    Steering steering;
    // Into the level: the ball thrown and rolling, the first people noticing it.
    for (int i = 0; i < state.range(0); ++i) {
        if (steered) steering.Step(*gameScene);
        engine::HeadlessBackend::Run(app, 1);
    }

    uint64_t all = 0, steady = 0, loading = 0, worstSteady = 0;
    int64_t frames = 0, steadyFrames = 0, loads = 0;
    double steadySeconds = 0.0;
    for (auto _ : state) {
        const engine::ObjectId before = LevelId(*gameScene);
        const bool startedBefore = LevelStarted(*gameScene);
        const auto t0 = std::chrono::steady_clock::now();
        support::AllocationCounter::Start();
        if (steered) steering.Step(*gameScene);
        engine::HeadlessBackend::Run(app, 1);
        support::AllocationCounter::Stop();
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t count = support::AllocationCounter::Count();
        const engine::ObjectId after = LevelId(*gameScene);
        all += count;
        ++frames;
        if (before == after && startedBefore) {
            steady += count;
            worstSteady = std::max(worstSteady, count);
            steadySeconds += std::chrono::duration<double>(t1 - t0).count();
            ++steadyFrames;
        } else {
            loading += count;
            if (after != before && after.generation != 0) ++loads;
        }
    }
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["allocs/frame"] = ratio(static_cast<double>(all), static_cast<double>(frames));
    state.counters["steady_allocs/frame"] =
        ratio(static_cast<double>(steady), static_cast<double>(steadyFrames));
    state.counters["steady_worst"] = static_cast<double>(worstSteady);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["steady_us/frame"] = ratio(steadySeconds * 1e6, static_cast<double>(steadyFrames));
    state.counters["loads"] = static_cast<double>(loads);
    state.counters["allocs/load"] = ratio(static_cast<double>(loading), static_cast<double>(loads));
}

void BM_GameFrame(benchmark::State& state) {
    RunGame(state, false);
}

void BM_GameFrameSteered(benchmark::State& state) {
    RunGame(state, true);
}

} // namespace

// From 2 s into the first level (running crowd) and from 20 s (a level loop or two), then
// 6,000 frames (100 s of play: several levels with their loads and complete sequences). With no
// input the ball rolls where it was thrown; the steered run drags it into the people.
BENCHMARK(BM_GameFrame)->Arg(120)->Arg(1200)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameSteered)->Arg(120)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
