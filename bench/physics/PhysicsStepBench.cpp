// Cost of one physics step (simulation + contact events) for a crowd: N kinematic people, each a
// capsule body with a large view trigger, a body trigger and a small solid, walking forward,
// and one dynamic ball rolling through them on a floor. Layers and the collision matrix let
// the crowd meet only the ball, as the game sets them up.
#include "core/Scene.h"
#include "core/ScopedContext.h"
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int FloorLayer = 1, BallLayer = 2, CrowdLayer = 3, ViewLayer = 4, BodyTriggerLayer = 5;

struct Events : Component {
    static inline long count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
};

void SetUpMatrix() {
    Physics::ResetSettings();
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            Physics::IgnoreLayerCollision(a, b, true);
    for (int l : {FloorLayer, CrowdLayer, ViewLayer, BodyTriggerLayer})
        Physics::IgnoreLayerCollision(BallLayer, l, false);
}

/// Deterministic offset in [-0.8, 0.8] m.
float Jitter(uint32_t k) {
    k = (k ^ 61u) ^ (k >> 16);
    k *= 9u;
    k ^= k >> 4;
    k *= 0x27d4eb2du;
    k ^= k >> 15;
    return (float(k % 1601u) / 1000.0f) - 0.8f;
}

struct Crowd {
    ScopedContext context; // a bare scene: no application, a context of its own (before the scene)
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::vector<Transform*> people;
    Rigidbody* ball = nullptr;
    float length = 0.0f;

    explicit Crowd(int n) {
        SetUpMatrix();
        scene->MakeActive();
        const int perRow = 10;
        length = float(n / perRow + 1) * 2.0f;
        SceneObject* floor = scene->CreateObject("Floor");
        floor->SetLayer(FloorLayer);
        floor->transform().SetPosition({0, -0.5f, length * 0.5f});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, length + 20});
        for (int i = 0; i < n; ++i) {
            SceneObject* p = scene->CreateObject("Person");
            p->SetLayer(CrowdLayer);
            // A loose grid: people stand about 2 m apart, never exactly in line.
            float jx = Jitter(uint32_t(i) * 2u), jz = Jitter(uint32_t(i) * 2u + 1u);
            p->transform().SetPosition(
                {float(i % perRow) * 2.0f - 9.0f + jx, 0.9f, float(i / perRow) * 2.0f + jz});
            auto* solid = p->AddComponent<CapsuleCollider>();
            solid->SetRadius(0.25f);
            solid->SetHeight(1.8f);
            p->AddComponent<Rigidbody>()->SetIsKinematic(true);
            SceneObject* view = scene->CreateObject("View", &p->transform());
            view->SetLayer(ViewLayer);
            auto* fov = view->AddComponent<SphereCollider>();
            fov->SetRadius(6.0f);
            fov->SetIsTrigger(true);
            view->AddComponent<Events>();
            SceneObject* bodyTrigger = scene->CreateObject("BodyTrigger", &p->transform());
            bodyTrigger->SetLayer(BodyTriggerLayer);
            auto* bt = bodyTrigger->AddComponent<CapsuleCollider>();
            bt->SetRadius(0.4f);
            bt->SetIsTrigger(true);
            bodyTrigger->AddComponent<Events>();
            people.push_back(&p->transform());
        }
        SceneObject* b = scene->CreateObject("Ball");
        b->SetLayer(BallLayer);
        b->transform().SetPosition({0.5f, 0.5f, 0});
        b->AddComponent<SphereCollider>();
        ball = b->AddComponent<Rigidbody>();
        ball->SetVelocity({0, 0, 8});
    }
    ~Crowd() {
        scene.reset();
        Physics::ResetSettings();
    }

    void Walk(int step) {
        float dz = (step % 100 < 50) ? 0.02f : -0.02f; // people pace back and forth
        for (Transform* t : people)
            t->SetPosition(t->position() + Vec3(0, 0, dz));
        if (ball->position().z > length) ball->SetPosition({0.5f, 0.5f, 0});
    }
};

/// The measured step, kept out of line so that an instruction counter can collect just this
/// (callgrind.sh beside this file).
__attribute__((noinline)) void MeasuredStep(PhysicsWorld& world) {
    world.FixedStep(0.02f);
}

void RunSteps(benchmark::State& state, bool walking) {
    Crowd crowd(int(state.range(0)));
    PhysicsWorld& world = crowd.scene->System<PhysicsWorld>();
    for (int i = 0; i < 5; ++i)
        world.FixedStep(0.02f); // settle the ball on the floor
    Events::count = 0;
    int step = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (walking) crowd.Walk(step);
        ++step;
        support::AllocationCounter::Start();
        state.ResumeTiming();
        MeasuredStep(world);
        state.PauseTiming();
        support::AllocationCounter::Stop();
        allocations += support::AllocationCounter::Count();
        state.ResumeTiming();
    }
    state.counters["pairs"] = double(world.touchingPairCount());
    state.counters["events_per_step"] = benchmark::Counter(double(Events::count) / double(step));
    state.counters["allocs_per_step"] = benchmark::Counter(double(allocations) / double(step));
}

/// Every person moved by code before each step, as people walk in the game.
void BM_CrowdPhysicsStep(benchmark::State& state) {
    RunSteps(state, true);
}
/// The same crowd standing still: what the simulation and events cost without moves.
void BM_StandingCrowdPhysicsStep(benchmark::State& state) {
    RunSteps(state, false);
}

} // namespace

/// ROLLPAINT_BENCH_STEPS=n runs exactly n measured steps per benchmark (instruction counts
/// that do not depend on how fast the machine was).
int main(int argc, char** argv) {
    const char* steps = std::getenv("ROLLPAINT_BENCH_STEPS");
    long fixed = steps ? std::strtol(steps, nullptr, 10) : 0;
    for (int people : {100, 1000, 2000, 5000}) {
        struct Kind {
            const char* name;
            void (*run)(benchmark::State&);
        };
        for (Kind k : {Kind{"BM_CrowdPhysicsStep", BM_CrowdPhysicsStep},
                       Kind{"BM_StandingCrowdPhysicsStep", BM_StandingCrowdPhysicsStep}}) {
            auto* b = benchmark::RegisterBenchmark(k.name, k.run)->Arg(people)->Unit(benchmark::kMicrosecond);
            if (fixed > 0) b->Iterations(fixed);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
