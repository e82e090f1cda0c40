// What the ad services cost a frame: a scene holding only an ad manager on the stand-in SDK,
// run frame by frame on the virtual clock. Idle: initialised, both ads loaded, the banner up.
// Loading: both loads pending for the whole run. Reports µs per frame and heap allocations per
// frame once steady.
#include "ads/AdManager.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "services/AdMediationSdk.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Made-up values in the shape of real ones.
struct Config : game::Secret::SecretConfig {
    std::string sdk = std::string(86, 'k'), interstitial = "0123456789abcdef", rewarded = "fedcba9876543210",
                banner = "00112233aabbccdd", attribution = std::string(32, 'A');
    const std::string& sdkKey() const override { return sdk; }
    const std::string& interstitialAdUnitId() const override { return interstitial; }
    const std::string& rewardedAdUnitId() const override { return rewarded; }
    const std::string& bannerAdUnitId() const override { return banner; }
    const std::string& attributionApiKey() const override { return attribution; }
};

std::unique_ptr<engine::Application> MakeRun(float latency) {
    auto app = std::make_unique<engine::Application>();
    engine::Log::SetConsoleEnabled(false);
    engine::AdMediationSdk::Of(app->scene()).SetSettings({latency, 1.0f});
    engine::Scene::WakeBatch batch(app->scene());
    auto* m = app->scene().CreateObject("Ads")->AddComponent<game::AdManager>();
    m->UseConfig(std::make_unique<Config>());
    return app;
}

void RunFrames(benchmark::State& state, engine::Application& app) {
    // Steady first: whatever the start-up settles has settled.
    engine::HeadlessBackend::Run(app, 120);
    uint64_t frames = 0;
    support::AllocationCounter::Start();
    for (auto _ : state) {
        app.RunFrame(engine::HeadlessBackend::DefaultFrameSeconds);
        ++frames;
    }
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(frames));
}

void BM_AdsIdleFrame(benchmark::State& state) {
    auto app = MakeRun(0.0f);
    engine::HeadlessBackend::Run(*app, 5);
    auto& sdk = engine::AdMediationSdk::Of(app->scene());
    if (!sdk.IsInterstitialReady("0123456789abcdef") || sdk.banners().empty()) {
        state.SkipWithError("the ads did not load");
        return;
    }
    RunFrames(state, *app);
}
BENCHMARK(BM_AdsIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_AdsLoadingFrame(benchmark::State& state) {
    // Initialised at once; the loads it then asks for answer only after the longest latency,
    // 36,000 frames, more than the run's 120 + 20,000.
    auto app = MakeRun(0.0f);
    engine::AdMediationSdk::Of(app->scene()).SetSettings({engine::AdSdkSettings::MaxLatency, 1.0f});
    RunFrames(state, *app);
    if (engine::AdMediationSdk::Of(app->scene()).pendingEvents() == 0)
        state.SkipWithError("nothing was loading");
}
BENCHMARK(BM_AdsLoadingFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_AdsOverlayViewFrame(benchmark::State& state) {
    // The idle run with the SDK's face on screen ("Ads/AdOverlay"): the banner placed, the
    // mediation debugger listing its lines, and a finger held down, so the view is asked about
    // a pointer every frame.
    auto app = MakeRun(0.0f);
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    auto overlay = engine::Resources::LoadTemplate("Ads/AdOverlay");
    if (!overlay || !overlay->Instantiate(app->scene(), nullptr)) {
        state.SkipWithError("Ads/AdOverlay did not load");
        return;
    }
    engine::HeadlessBackend::Run(*app, 5);
    engine::Input::BeginTouch(0, {540.0f, 960.0f});
    engine::HeadlessBackend::Run(*app, 1);
    auto& sdk = engine::AdMediationSdk::Of(app->scene());
    sdk.ShowMediationDebugger();
    RunFrames(state, *app);
    if (!sdk.overlayShowing()) state.SkipWithError("the debugger closed");
}
BENCHMARK(BM_AdsOverlayViewFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
