// Cost of whole frames of a fleeing crowd: N people from the real template in a level, every
// one of them having noticed a ball that rolls after them, stepped by the level each physics
// step (behaviour, motions, animators, physics and contact events; nothing drawn). Reports µs
// per frame, heap allocations per frame, and allocations in steady frames (frames in which no
// person changed state, so no motion started).
#include "Views/TriggerHandler.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "game/CrowdLayers.h"
#include "game/GoalView.h"
#include "game/HumanView.h"
#include "game/LevelStepper.h"
#include "game/LevelView.h"
#include "game/PlayerView.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace engine;
using game::HumanView;

namespace {

struct Crowd {
    std::unique_ptr<Application> app = std::make_unique<Application>();
    std::vector<HumanView*> people;
    Rigidbody* ball = nullptr;

    explicit Crowd(int n) {
        Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
        Random::InitState(7);
        game::CrowdLayers::Apply();
        Scene& scene = app->scene();
        const int perRow = 20;
        float length = float(n / perRow + 1) * 1.6f + 400.0f;
        SceneObject* level = scene.CreateObject("Level");
        auto* levelView = level->AddComponent<game::LevelView>();
        SceneObject* floor = scene.CreateObject("Floor", &level->transform());
        floor->SetTag("Floor");
        floor->transform().SetPosition({0, -0.5f, length * 0.5f - 20});
        floor->AddComponent<BoxCollider>()->SetSize({60, 1, length});
        SceneObject* goal = scene.CreateObject("Goal", &level->transform());
        goal->transform().SetPosition({0, 1, length - 30});
        auto* entrance = goal->AddComponent<BoxCollider>();
        entrance->SetSize({60, 3, 1});
        entrance->SetIsTrigger(true);
        auto* handler = goal->AddComponent<game::TriggerHandler>();
        auto* goalView = goal->AddComponent<game::GoalView>();
        goalView->SetEntrance(handler);
        levelView->SetGoal(goalView);
        SceneObject* crowd = scene.CreateObject("Crowd", &level->transform());
        auto person = Resources::LoadTemplate("People/Human");
        for (int i = 0; i < n; ++i) {
            SceneObject* p = person->Instantiate(scene, &crowd->transform());
            // Rows 1.6 apart, 2.5 across: most stand alone, none closer than 2.
            p->transform().SetPosition({float(i % perRow) * 2.5f - 24.0f, 0, float(i / perRow) * 2.5f});
            people.push_back(p->GetComponent<HumanView>());
        }
        SceneObject* b = scene.CreateObject("Ball");
        b->SetTag("Player");
        b->SetLayer(game::CrowdLayers::Ball);
        b->transform().SetPosition({0.3f, 0.5f, -15});
        b->AddComponent<SphereCollider>()->SetRadius(0.5f);
        b->AddComponent<game::PlayerView>();
        ball = b->AddComponent<Rigidbody>();
        auto* stepper = level->AddComponent<game::LevelStepper>();
        stepper->SetLevel(levelView);
        stepper->rollSpeed = 0.0f;
        HeadlessBackend::Run(*app, 2);
        // Everyone has seen the ball: the whole crowd flees from the first step on.
        for (HumanView* h : people)
            h->transform().Find("Fov")->sceneObject().GetComponent<game::TriggerHandler>()->OnTriggerEnter(
                *b->GetComponent<SphereCollider>());
        HeadlessBackend::Run(*app, 150); // noticing is over, running has begun
        ball->SetVelocity({0, 0, 9});
    }

    bool SnapshotChanged(std::vector<HumanView::State>& states) const {
        bool changed = false;
        for (size_t i = 0; i < people.size(); ++i) {
            HumanView::State s = people[i]->state();
            changed = changed || s != states[i];
            states[i] = s;
        }
        return changed;
    }
};

void BM_FleeingCrowdFrame(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    std::vector<HumanView::State> states(crowd.people.size());
    crowd.SnapshotChanged(states);
    uint64_t allocations = 0, steadyAllocations = 0;
    long frames = 0, steadyFrames = 0;
    for (auto _ : state) {
        support::AllocationCounter::Start();
        HeadlessBackend::Run(*crowd.app, 1);
        support::AllocationCounter::Stop();
        state.PauseTiming();
        uint64_t a = support::AllocationCounter::Count();
        allocations += a;
        ++frames;
        if (!crowd.SnapshotChanged(states)) {
            steadyAllocations += a;
            ++steadyFrames;
        }
        state.ResumeTiming();
    }
    int running = 0;
    for (HumanView* h : crowd.people)
        running += h->state() == HumanView::State::Running;
    state.counters["running"] = double(running);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    state.counters["steady_frames"] = double(steadyFrames);
    state.counters["allocs_per_steady_frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0;
}

} // namespace

BENCHMARK(BM_FleeingCrowdFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Iterations(300);

BENCHMARK_MAIN();
