// The ball's paint. A steady frame of the demo scene (a ball rolling on a floor under the
// follow camera, steered and floated each physics step, its paint rig composited every frame),
// with no stamp and with a stamp every few frames: time and heap allocations per frame. And
// the cost of one stamp: the ball's Draw (ray cast, vertex search, brush set-up) and, a frame
// later, the read-back of the 256 × 256 target into the kept paint with its mips rebuilt.
#include "core/SceneObject.h"
#include "game/PaintMixer.h"
#include "game/PlayerView.h"
#include "game/PlayerViewDemo.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct Demo {
    Application app;
    game::PlayerView* ball = nullptr;

    Demo() {
        Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
        if (!app.LoadScene("Demos/BallDemo")) return;
        ball = app.scene().FindFirst<game::PlayerView>();
        // The stamps are the benchmark's own: the scene's coloured volumes are taken away.
        if (SceneObject* volumes = app.scene().FindObject("Volumes")) volumes->SetActive(false);
        HeadlessBackend::Run(app, 120); // thrown, landed and rolling
    }
    /// Keeps the ball on the floor: back to the start of the course before it runs off.
    void Wrap() {
        Vec3 p = ball->rigidbodyPosition();
        if (p.z > 60.0f) ball->body()->SetPosition({p.x, p.y, 5.0f});
    }
    void Stamp(int i) {
        static const Color colors[] = {Color::Red(), Color::Blue(), Color::Green(), {1, 0.85f, 0.1f, 1}};
        Vec3 p = ball->transform().position();
        ball->Draw(colors[i % 4], p + Vec3{0.3f * static_cast<float>(i % 3 - 1), 0, 0.5f});
    }
};

void BM_RollingBallFrame(benchmark::State& state) {
    Demo demo;
    if (!demo.ball) {
        state.SkipWithError("Demos/BallDemo did not load");
        return;
    }
    const int stampEvery = static_cast<int>(state.range(0));
    int frame = 0, stamps = 0;
    support::AllocationCounter::Start();
    for (auto _ : state) {
        demo.Wrap();
        if (stampEvery > 0 && frame % stampEvery == 0) demo.Stamp(stamps++);
        HeadlessBackend::Run(demo.app, 1);
        ++frame;
    }
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
    state.counters["stamps"] = static_cast<double>(stamps);
}

void BM_BallDraw(benchmark::State& state) {
    Demo demo;
    if (!demo.ball) {
        state.SkipWithError("Demos/BallDemo did not load");
        return;
    }
    int i = 0;
    support::AllocationCounter::Start();
    for (auto _ : state) {
        demo.Stamp(i++);
        state.PauseTiming();
        HeadlessBackend::Run(demo.app, 2); // lets each capture run, so routines do not pile up
        state.ResumeTiming();
    }
    support::AllocationCounter::Stop();
}

void BM_PaintCapture(benchmark::State& state) {
    Demo demo;
    if (!demo.ball) {
        state.SkipWithError("Demos/BallDemo did not load");
        return;
    }
    game::PaintMixer& paint = *demo.ball->paint();
    Texture& kept = *paint.mainTexture();
    for (auto _ : state) {
        RenderTexture::SetActive(paint.renderTexture().get());
        kept.ReadPixels(0, 0, kept.width(), kept.height(), 0, 0);
        kept.Apply(true);
        RenderTexture::SetActive(nullptr);
    }
}

} // namespace

BENCHMARK(BM_RollingBallFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
// Each draw is followed by two untimed frames: a fixed count keeps the run short.
BENCHMARK(BM_BallDraw)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintCapture)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
