// The animation phase over a crowd of the game's person rigs, each playing one of the five run
// cycles from its own point in it, with root motion on: per frame, with the bones posed (as with
// a render device) and with only the roots moved (a headless run). Pin to one core and compare
// the two in the same run.
#include "animation/AnimationSystem.h"
#include "animation/Animator.h"
#include "core/EngineContext.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "resources/Resources.h"
#include "resources/Template.h"
#include "runtime/Application.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void BM_AnimationPhase(benchmark::State& state, bool poseBones) {
    engine::Application app;
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    engine::EngineContext::Current().animation.poseBonesWithoutRenderDevice = poseBones;
    auto rig = engine::Resources::LoadTemplate("People/HumanRig");
    if (!rig) {
        state.SkipWithError("the rig does not load");
        return;
    }
    const auto people = static_cast<int>(state.range(0));
    for (int i = 0; i < people; ++i) {
        engine::SceneObject* o = rig->Instantiate(app.scene());
        if (!o) {
            state.SkipWithError("the rig does not clone");
            return;
        }
        o->transform().SetPosition(
            {static_cast<float>(i % 20) * 1.5f, 0.0f, static_cast<float>(i / 20) * 1.5f});
        auto* animator = o->GetComponent<engine::Animator>();
        animator->SetApplyRootMotion(true);
        animator->Play("Run" + std::to_string(1 + i % 5), 0, engine::Random::Range(0.0f, 1.0f));
    }
    engine::AnimationSystem& animation = app.scene().System<engine::AnimationSystem>();
    const float dt = 1.0f / 60.0f;
    animation.Advance(dt);
    for (auto _ : state)
        animation.Advance(dt);
    state.counters["people"] = static_cast<double>(people);
}

} // namespace

BENCHMARK_CAPTURE(BM_AnimationPhase, Posed, true)
    ->Arg(280)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AnimationPhase, RootsOnly, false)->Arg(280)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
