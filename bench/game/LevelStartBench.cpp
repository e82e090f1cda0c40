// A level's start: the level cloned from its template under a level root, its people listed
// (LevelView::Initialize, as the presenter does), then the frame in which every component of it
// starts (each person chooses whether to stand with a neighbour or walk). Levels by name, so a
// new busiest level is one more line below.
#include "core/Random.h"
#include "core/Scene.h"
#include "game/LevelView.h"
#include "resources/Resources.h"
#include "resources/Template.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

void BM_LevelStart(benchmark::State& state, const std::string& level) {
    engine::Application app;
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    auto levelTemplate = engine::Resources::Load<game::LevelView>("Levels/" + level);
    if (!levelTemplate) {
        state.SkipWithError("the level does not load");
        return;
    }
    engine::SceneObject* root = app.scene().CreateObject("Level Root");
    engine::HeadlessBackend::Run(app, 1);
    size_t people = 0;
    double startSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game::LevelView* view =
            levelTemplate->InstantiateAs<game::LevelView>(app.scene(), &root->transform());
        if (!view) {
            state.SkipWithError("the level does not clone");
            return;
        }
        view->Initialize();
        const auto t1 = std::chrono::steady_clock::now();
        engine::HeadlessBackend::Run(app, 1);
        const auto t2 = std::chrono::steady_clock::now();
        startSeconds += std::chrono::duration<double>(t2 - t1).count();
        people = view->humans().size();
        state.PauseTiming();
        app.scene().Destroy(&view->sceneObject());
        engine::HeadlessBackend::Run(app, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(t0);
    }
    state.counters["people"] = static_cast<double>(people);
    state.counters["start_frame_ms"] =
        state.iterations() > 0 ? startSeconds * 1e3 / static_cast<double>(state.iterations()) : 0.0;
}

} // namespace

// Level16 is the busiest level of the list (300 people).
BENCHMARK_CAPTURE(BM_LevelStart, Level16, std::string("Level16"))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelStart, Level08, std::string("Level08"))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelStart, Level01, std::string("Level01"))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
