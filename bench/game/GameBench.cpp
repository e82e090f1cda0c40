// Whole frames of the game scene on the virtual clock: the scene entry, the level loop and the
// presenter stepping the levels of the list (the crowd fleeing and dying, the ball painted, the
// trail, the death bursts, the level-complete sequence), with the next level set up each time
// one ends. Heap allocations are reported per kind of frame, told apart by the game's own state
// (support::FrameKind): load frames, in which a level is disposed, the next one cloned, its
// people started and the level started (the ball thrown), and steady frames, all the others
// with a level in play (its end sequence included), which should allocate nothing, the first
// pass over the list included.
#include "core/Random.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"
#include "support/GameFrames.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void RunGame(benchmark::State& state, bool steered) {
    engine::Application app;
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    game::GameScene* gameScene = app.LoadScene("Scene") ? app.scene().FindFirst<game::GameScene>() : nullptr;
    if (!gameScene) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    support::BallSteering steering;
    support::FrameKind kind(*gameScene);
    // Into the level: the ball thrown and rolling, the first people noticing it.
    for (int i = 0; i < state.range(0); ++i) {
        if (steered) steering.Step(*gameScene);
        engine::HeadlessBackend::Run(app, 1);
    }

    uint64_t all = 0, steady = 0, loading = 0, worstSteady = 0;
    int64_t frames = 0, steadyFrames = 0, allocatingSteadyFrames = 0, loads = 0;
    double steadySeconds = 0.0;
    for (auto _ : state) {
        kind.Before();
        const auto t0 = std::chrono::steady_clock::now();
        support::AllocationCounter::Start();
        if (steered) steering.Step(*gameScene);
        engine::HeadlessBackend::Run(app, 1);
        support::AllocationCounter::Stop();
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t count = support::AllocationCounter::Count();
        all += count;
        ++frames;
        if (kind.Steady()) {
            steady += count;
            worstSteady = std::max(worstSteady, count);
            if (count) ++allocatingSteadyFrames;
            steadySeconds += std::chrono::duration<double>(t1 - t0).count();
            ++steadyFrames;
        } else {
            loading += count;
            if (kind.Loaded()) ++loads;
        }
    }
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["allocs/frame"] = ratio(static_cast<double>(all), static_cast<double>(frames));
    state.counters["steady_allocs/frame"] =
        ratio(static_cast<double>(steady), static_cast<double>(steadyFrames));
    state.counters["steady_worst"] = static_cast<double>(worstSteady);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["steady_frames_allocating"] = static_cast<double>(allocatingSteadyFrames);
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

// From the first frame of a new application (a cold start: every list and pool at its first
// level), from 2 s into the first level (running crowd) and from 20 s (a level loop or two),
// then 6,000 frames (100 s of play: several levels with their loads and complete sequences).
// With no input the ball rolls where it was thrown; the steered run drags it into the people.
// From 400 s (24,000 frames) the game is on its second pass over the level list, past the
// busiest level: no steady frame there sets a new peak for the pools to grow to.
BENCHMARK(BM_GameFrame)
    ->Arg(0)
    ->Arg(120)
    ->Arg(1200)
    ->Arg(24000)
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameSteered)->Arg(0)->Arg(120)->Arg(24000)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
