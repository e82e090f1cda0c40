// Fifty effects playing at once (death bursts, splashes, hits, level-complete confetti and
// trails, their emitters looping so the load holds steady), through whole application
// frames: simulated only (the null device draws no particles), and simulated and drawn by
// the GL device offscreen at 1280 × 720, beside the same GL frame with the particles left
// undrawn. Reports heap allocations per steady frame and the live particles.
#include "Views/FxView.h"
#include "common/OffscreenGpu.h"
#include "core/Screen.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemRenderer.h"
#include "particles/ParticleWorld.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

constexpr int Width = 1280, Height = 720;
constexpr int Effects = 50;

bench::OffscreenGpu& SharedGpu() {
    return bench::OffscreenGpu::Shared(Width, Height, "bench_particles");
}

struct EffectField {
    std::vector<Transform*> trails;
    Component* owner = nullptr;
};

/// Fifty effects on a 10 × 5 grid in front of a camera, each started by its view's play.
EffectField Build(Application& app) {
    Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    Scene& scene = app.scene();
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 6, -14});
    cam->transform().SetEulerAngles({18, 0, 0});
    cam->AddComponent<Camera>();
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
    EffectField field;
    field.owner = scene.CreateObject("Owner")->AddComponent<Component>();
    const char* kinds[] = {"Effects/DeathBurst", "Effects/Splash", "Effects/Hit", "Effects/LevelComplete",
                           "Effects/Trail"};
    for (int i = 0; i < Effects; ++i) {
        auto t = Resources::LoadTemplate(kinds[i % 5]);
        auto* fx = t->InstantiateAs<game::FxView>(scene);
        fx->transform().SetPosition(
            {static_cast<float>(i % 10) * 2.4f - 10.8f, 0, static_cast<float>(i / 10) * 3.0f});
        for (const auto& p : fx->particles())
            p->looping = true;
        fx->Initialize();
        field.owner->StartRoutine(fx->CoPlay());
        if (i % 5 == 4) field.trails.push_back(&fx->transform());
    }
    return field;
}

int LiveParticles(Scene& scene) {
    int n = 0;
    for (const ParticleSystem* ps : scene.System<ParticleWorld>().systems())
        n += ps->particleCount();
    return n;
}

void Run(benchmark::State& state, IRenderDevice* device, bool drawParticles = true) {
    Application app;
    // The size goes into the application's own context, so that the frame is drawn at it.
    Screen::SetSize(Width, Height);
    app.SetRenderDevice(device);
    EffectField field = Build(app);
    if (!drawParticles) // the same frame with the particles simulated but not drawn
        for (ParticleSystemRenderer* r :
             std::vector<ParticleSystemRenderer*>(app.scene().System<ParticleWorld>().renderers()))
            r->SetEnabled(false);
    float t = 0.0f;
    auto frame = [&] {
        t += 1.0f / 60.0f;
        for (size_t i = 0; i < field.trails.size(); ++i) // trails emit as they move
            field.trails[i]->SetPosition(
                {std::sin(t * 2.0f + static_cast<float>(i)) * 3.0f, 0.3f, std::cos(t * 2.0f) * 3.0f + 6.0f});
        app.RunFrame(1.0f / 60.0f);
        if (device) glFinish(); // count the GPU's work, not just the submission
    };
    for (int i = 0; i < 180; ++i) // three seconds: every effect into its loop
        frame();
    support::AllocationCounter::Start();
    for (auto _ : state)
        frame();
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
    state.counters["particles"] = LiveParticles(app.scene());
    state.counters["effects"] = Effects;
    app.SetRenderDevice(nullptr);
}

void BM_FiftyEffectsSimulated(benchmark::State& state) {
    Run(state, nullptr);
}

void BM_FiftyEffectsSimulatedAndDrawn(benchmark::State& state) {
    bench::OffscreenGpu& gpu = SharedGpu();
    if (!gpu.device) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Run(state, gpu.device.get());
}

void BM_FiftyEffectsSimulatedGlFrameWithoutParticles(benchmark::State& state) {
    bench::OffscreenGpu& gpu = SharedGpu();
    if (!gpu.device) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Run(state, gpu.device.get(), false);
}

} // namespace

BENCHMARK(BM_FiftyEffectsSimulatedGlFrameWithoutParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyEffectsSimulated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyEffectsSimulatedAndDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
