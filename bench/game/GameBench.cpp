// Whole frames of the game scene on the virtual clock: the scene entry, the level loop and the
// presenter stepping the test level (the crowd fleeing, the ball painted, the trail), with the
// level set up again each time it ends. Reports heap allocations per frame: level setups clone
// a level, the frames between them should allocate little.
#include "core/Random.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameFrame(benchmark::State& state) {
    engine::Application app;
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    if (!app.LoadScene("Scene")) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    // Into the level: the ball thrown and rolling, the first people noticing it.
    engine::HeadlessBackend::Run(app, static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        support::AllocationCounter::Start();
        engine::HeadlessBackend::Run(app, 1);
        support::AllocationCounter::Stop();
        allocations += support::AllocationCounter::Count();
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}

} // namespace

// Measured from 2 s into the first level (running crowd) and from 20 s (a level loop or two).
BENCHMARK(BM_GameFrame)->Arg(120)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
