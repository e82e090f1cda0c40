// The CPU side of rendering for crowds of 15-bone figures (16 objects, two of them drawing):
// building one camera's render list, and a whole null-device frame, which orders the cameras
// and composites a render-texture camera that draws one quad and one line (rebuilt every
// frame, as lines are). Reports heap allocations per frame next to the time.
#include "Crowd.h"
#include "core/ScopedContext.h"
#include "core/Screen.h"
#include "render/Camera.h"
#include "render/IRenderDevice.h"
#include "render/LineRenderer.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderList.h"
#include "render/RenderTexture.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int PaintLayer = 9;

void Report(benchmark::State& state) {
    support::AllocationCounter::Stop();
    state.counters["figures"] = static_cast<double>(state.range(0));
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
}

void BM_RenderListBuild(benchmark::State& state) {
    ScopedContext context; // a bare scene: no application, a context of its own
    Screen::SetSize(1280, 720);
    Scene scene;
    renderbench::CrowdLook look;
    renderbench::AddCameraAndLight(scene);
    renderbench::BuildPeople(scene, static_cast<int>(state.range(0)), look);
    const Camera& camera = *scene.FindObject("Camera")->GetComponent<Camera>();
    RenderList list;
    list.Build(scene, camera);
    support::AllocationCounter::Start();
    for (auto _ : state) {
        list.Build(scene, camera);
        benchmark::DoNotOptimize(list.items().data());
    }
    Report(state);
    state.counters["items"] = static_cast<double>(list.items().size());
}

void BM_NullDeviceFrame(benchmark::State& state) {
    ScopedContext context;
    Screen::SetSize(1280, 720);
    Scene scene;
    renderbench::CrowdLook look;
    renderbench::AddCameraAndLight(scene);
    renderbench::BuildPeople(scene, static_cast<int>(state.range(0)), look);
    // A paint camera: orthographic into a small texture, seeing one quad on its own layer.
    SceneObject* paint = scene.CreateObject("PaintCamera");
    paint->transform().SetPosition({0, 0, -5});
    auto* camera = paint->AddComponent<Camera>();
    camera->orthographic = true;
    camera->cullingMask = 1 << PaintLayer;
    camera->SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
    SceneObject* quad = scene.CreateObject("Stroke");
    quad->SetLayer(PaintLayer);
    quad->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateQuad());
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(ShaderKind::Unlit));
    SceneObject* trail = scene.CreateObject("Trail");
    trail->SetLayer(PaintLayer);
    auto* line = trail->AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    for (int i = 0; i < 20; ++i)
        points.push_back({static_cast<float>(i) * 0.2f - 2.0f, static_cast<float>(i % 3) * 0.3f, 0});
    line->SetPositions(points);
    // What the application does each frame: the draw list the device asks for, then the device.
    NullRenderDevice device;
    FrameDrawList frame;
    frame.Build(scene, !device.DrawsEveryCamera());
    device.Render(frame);
    support::AllocationCounter::Start();
    for (auto _ : state) {
        frame.Build(scene, !device.DrawsEveryCamera());
        device.Render(frame);
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_RenderListBuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullDeviceFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
