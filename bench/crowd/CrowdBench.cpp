// Cost of whole frames of a fleeing crowd: N people from the real template in a level, every
// one of them having noticed a ball that rolls after them, stepped by the level each physics
// step (behaviour, motions, animators, physics and contact events; nothing drawn). Reports µs
// per frame, heap allocations per frame, and allocations in steady frames (frames in which no
// person changed state). The same crowd waiting for the ball (standing and walking) is the
// steady case of a level before the ball arrives. People are built where they stand, as a
// level's loader places them; the fleeing crowd is also measured built at the template's origin
// and moved afterwards, which would leave the broadphase a chain without its depth guard
// (broadphase_depth reports its deepest leaf).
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
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace engine;
using game::HumanView;

namespace {

struct Crowd {
    std::unique_ptr<Application> app = std::make_unique<Application>();
    std::vector<HumanView*> people;
    Rigidbody* ball = nullptr;

    explicit Crowd(int n, bool flee = true, bool builtInPlace = true) {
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
        SceneObject* row = nullptr;
        for (int i = 0; i < n; ++i) {
            // A row is a group: a person looks for neighbours among its group only.
            if (i % perRow == 0) row = scene.CreateObject("Row", &crowd->transform());
            // Rows 2.5 apart, 2.5 across: most stand alone, none closer than 2.
            Vec3 spot{float(i % perRow) * 2.5f - 24.0f, 0, float(i / perRow) * 2.5f};
            // Built in place: placed before its components wake, so its colliders join the
            // world where it stands.
            std::optional<Scene::WakeBatch> batch;
            if (builtInPlace) batch.emplace(scene);
            SceneObject* p = person->Instantiate(scene, &row->transform());
            p->transform().SetPosition(spot);
            people.push_back(p->GetComponent<HumanView>());
        }
        SceneObject* b = scene.CreateObject("Ball");
        b->SetTag("Player");
        b->SetLayer(game::CrowdLayers::Ball);
        b->transform().SetPosition({0.3f, 0.5f, flee ? -15.0f : -80.0f});
        b->AddComponent<SphereCollider>()->SetRadius(0.5f);
        b->AddComponent<game::PlayerView>();
        ball = b->AddComponent<Rigidbody>();
        auto* stepper = level->AddComponent<game::LevelStepper>();
        stepper->SetLevel(levelView);
        stepper->rollSpeed = 0.0f;
        HeadlessBackend::Run(*app, 2);
        if (!flee) {
            HeadlessBackend::Run(*app, 150); // standing and walking about, the ball far away
            return;
        }
        // Everyone has seen the ball: the whole crowd flees from the first step on.
        for (HumanView* h : people)
            h->transform().Find("Fov")->sceneObject().GetComponent<game::TriggerHandler>()->OnTriggerEnter(
                *b->GetComponent<SphereCollider>());
        HeadlessBackend::Run(*app, 150); // noticing is over, running has begun
        ball->SetVelocity({0, 0, 9});
    }

    /// How many people changed state since the last snapshot.
    int SnapshotChanges(std::vector<HumanView::State>& states) const {
        int changes = 0;
        for (size_t i = 0; i < people.size(); ++i) {
            HumanView::State s = people[i]->state();
            changes += s != states[i];
            states[i] = s;
        }
        return changes;
    }
};

void RunFrames(benchmark::State& state, bool flee, bool builtInPlace = true) {
    Crowd crowd(int(state.range(0)), flee, builtInPlace);
    std::vector<HumanView::State> states(crowd.people.size());
    crowd.SnapshotChanges(states);
    uint64_t allocations = 0, steadyAllocations = 0;
    long frames = 0, steadyFrames = 0, changes = 0;
    for (auto _ : state) {
        support::AllocationCounter::Start();
        HeadlessBackend::Run(*crowd.app, 1);
        support::AllocationCounter::Stop();
        state.PauseTiming();
        uint64_t a = support::AllocationCounter::Count();
        allocations += a;
        ++frames;
        int changed = crowd.SnapshotChanges(states);
        changes += changed;
        if (changed == 0) {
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
    state.counters["state_changes_per_frame"] = double(changes) / double(frames);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0;
    PhysicsWorld& world = crowd.app->scene().System<PhysicsWorld>();
    state.counters["broadphase_depth"] = double(world.broadphaseDepth());
}

/// Everyone flees: motions start every frame somewhere in the crowd.
void BM_FleeingCrowdFrame(benchmark::State& state) {
    RunFrames(state, true);
}
/// Everyone flees, the crowd built at the template's origin and moved into place afterwards.
void BM_FleeingCrowdBuiltAtOriginFrame(benchmark::State& state) {
    RunFrames(state, true, false);
}
/// The crowd before the ball comes: people standing together or walking, no motion starting.
void BM_WaitingCrowdFrame(benchmark::State& state) {
    RunFrames(state, false);
}

} // namespace

/// ROLLPAINT_BENCH_FRAMES=n measures n frames per size (default 300: five seconds of play).
int main(int argc, char** argv) {
    const char* frames = std::getenv("ROLLPAINT_BENCH_FRAMES");
    long n = frames ? std::strtol(frames, nullptr, 10) : 0;
    for (int people : {100, 1000, 5000}) {
        benchmark::RegisterBenchmark("BM_FleeingCrowdFrame", BM_FleeingCrowdFrame)
            ->Arg(people)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(n > 0 ? n : 300);
        if (people >= 1000)
            benchmark::RegisterBenchmark("BM_FleeingCrowdBuiltAtOriginFrame",
                                         BM_FleeingCrowdBuiltAtOriginFrame)
                ->Arg(people)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(n > 0 ? n : 300);
        benchmark::RegisterBenchmark("BM_WaitingCrowdFrame", BM_WaitingCrowdFrame)
            ->Arg(people)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(n > 0 ? n : 300);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
