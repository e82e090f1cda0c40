// Cost of the scene itself, without any system: a frame of an application whose scene holds N
// figures (a root and 15 parts, each part with two components that have no frame hooks, as
// rendered bones do), and building then destroying such a tree.
#include "core/Component.h"
#include "core/Scene.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine;

namespace {

struct Part : Component {
    float value = 0.0f;
};
struct Mesh : Component {
    int id = 0;
};
/// One per figure, with an Update hook, as a person's view has.
struct Brain : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BuildFigures(Scene& scene, int count) {
    SceneObject* level = scene.CreateObject("Level");
    for (int i = 0; i < count; ++i) {
        SceneObject* root = scene.CreateObject("Person", &level->transform());
        root->AddComponent<Brain>();
        for (int b = 0; b < 15; ++b) {
            SceneObject* bone = scene.CreateObject("Bone", &root->transform());
            bone->AddComponent<Part>();
            bone->AddComponent<Mesh>();
        }
    }
}

void BM_SteadyFrame(benchmark::State& state) {
    Application app;
    BuildFigures(app.scene(), static_cast<int>(state.range(0)));
    HeadlessBackend::Run(app, 3);
    for (auto _ : state)
        HeadlessBackend::Run(app, 1);
    state.counters["objects"] = static_cast<double>(app.scene().objectCount());
}

void BM_BuildAndDestroy(benchmark::State& state) {
    Application app;
    for (auto _ : state) {
        BuildFigures(app.scene(), static_cast<int>(state.range(0)));
        for (SceneObject* root : std::vector<SceneObject*>(app.scene().roots()))
            app.scene().Destroy(root);
        app.scene().FreeDestroyed();
    }
}

} // namespace

BENCHMARK(BM_SteadyFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndDestroy)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
