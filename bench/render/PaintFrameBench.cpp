// The ball's paint on the GL device: a steady offscreen frame of the ball demo scene (the ball
// rolling under the follow camera) at 1280 × 720 with no stamp, and with a stamp every frame,
// so that the capture camera draws and copies in every frame. The difference is what a kill's
// stamp costs a GL frame.
#include "common/OffscreenGpu.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "game/PlayerView.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void BM_GlPaintFrame(benchmark::State& state) {
    bench::OffscreenGpu& gpu = bench::OffscreenGpu::Shared(1280, 720, "bench_render");
    if (!gpu.device) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Application app;
    Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    Screen::SetSize(1280, 720);
    app.SetRenderDevice(gpu.device.get());
    game::PlayerView* ball =
        app.LoadScene("Demos/BallDemo") ? app.scene().FindFirst<game::PlayerView>() : nullptr;
    if (!ball) {
        state.SkipWithError("Demos/BallDemo did not load");
        app.SetRenderDevice(nullptr);
        return;
    }
    if (SceneObject* volumes = app.scene().FindObject("Volumes")) volumes->SetActive(false);
    HeadlessBackend::Run(app, 120); // thrown, landed and rolling
    glFinish();
    static const Color colors[] = {Color::Red(), Color::Blue(), Color::Green(), {1, 0.85f, 0.1f, 1}};
    const bool stamp = state.range(0) != 0;
    int frame = 0;
    support::AllocationCounter::Start();
    for (auto _ : state) {
        Vec3 p = ball->rigidbodyPosition();
        if (p.z > 60.0f) ball->body()->SetPosition({p.x, p.y, 5.0f}); // back to the course's start
        if (stamp)
            ball->Draw(colors[frame % 4], ball->transform().position() +
                                              Vec3{0.3f * static_cast<float>(frame % 3 - 1), 0, 0.5f});
        HeadlessBackend::Run(app, 1);
        glFinish(); // the GPU's work too, not just the submission
        ++frame;
    }
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
    state.counters["draws"] = gpu.device->lastFrame().drawCalls;
    app.SetRenderDevice(nullptr);
}

} // namespace

// 0: no stamp; 1: a stamp every frame.
BENCHMARK(BM_GlPaintFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
