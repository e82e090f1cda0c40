// One camera's draw list for N people made from the person template (15 drawn parts under a
// 16-bone rig each), posed before every frame as the animation phase poses them: every bone
// turns a little, so no world matrix of a part is the one of the last frame. People stand as
// in a level (rows of 20 down the course, 2.5 apart) before the game's follow camera, so the
// far rows lie beyond its far plane. The posing is left out of the time; the list build and its
// heap allocations are what is reported.
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "render/Camera.h"
#include "render/RenderList.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

/// Every bone (transforms with children, below a person's root) of the scene's people.
void CollectBones(Transform& t, std::vector<Transform*>& bones) {
    for (Transform* child : t.children())
        if (child->childCount() > 0) {
            bones.push_back(child);
            CollectBones(*child, bones);
        }
}

void BM_DrawListAnimatedPeople(benchmark::State& state) {
    Application app; // the people's own components want the whole set of scene systems
    Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    Screen::SetSize(1080, 1920);
    Scene& scene = app.scene();
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 6, -8});
    cam->transform().SetEulerAngles({25, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 300.0f;
    auto person = Resources::LoadTemplate("People/Human");
    if (!person) {
        state.SkipWithError("People/Human did not load");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> bones;
    for (int i = 0; i < n; ++i) {
        SceneObject* p = person->Instantiate(scene, nullptr);
        p->transform().SetPosition(
            {static_cast<float>(i % 20) * 2.5f - 24.0f, 0, static_cast<float>(i / 20) * 2.5f});
        CollectBones(p->transform(), bones);
    }
    std::vector<Quat> rest;
    for (Transform* b : bones)
        rest.push_back(b->localRotation());
    RenderList list;
    list.Build(scene, *camera);
    int frame = 0;
    support::AllocationCounter::Start();
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (size_t i = 0; i < bones.size(); ++i) {
            float swing = 10.0f * std::sin(0.1f * static_cast<float>(frame) + static_cast<float>(i));
            bones[i]->SetLocalRotation(rest[i] * Quat::Euler(swing, 0, 0));
        }
        state.ResumeTiming();
        list.Build(scene, *camera);
        benchmark::DoNotOptimize(list.items().data());
    }
    support::AllocationCounter::Stop();
    state.counters["people"] = static_cast<double>(n);
    state.counters["items"] = static_cast<double>(list.items().size());
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_DrawListAnimatedPeople)->Arg(280)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
