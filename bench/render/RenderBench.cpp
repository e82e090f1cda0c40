// Offscreen frame time at 1280 × 720 for crowds of instanced low-poly figures (a capsule body
// and a sphere head each, two materials), drawn by the GL device through the whole frame.
#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "runtime/Application.h"
#include "runtime/Screen.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace engine;

namespace {

constexpr int Width = 1280, Height = 720;

struct Gpu {
    std::unique_ptr<platform::OffscreenContext> context;
    std::unique_ptr<platform::GlRenderDevice> device;
};

Gpu& SharedGpu() {
    static Gpu gpu = [] {
        Gpu g;
        std::string error;
        g.context = platform::OffscreenContext::Create(Width, Height, platform::GlApi::Desktop33, error);
        if (g.context) g.device = platform::GlRenderDevice::Create(error);
        if (!g.device)
            std::fprintf(stderr, "bench_render: no offscreen GL: %s\n", error.c_str());
        else
            g.device->SetOutput(g.context->framebuffer(), Width, Height);
        return g;
    }();
    return gpu;
}

void BuildCrowd(Scene& scene, int figures) {
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0, 9, -12});
    cam->transform().SetEulerAngles({30, 0, 0});
    cam->AddComponent<Camera>();
    scene.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    auto body = Mesh::CreateCapsule(8, 2), head = Mesh::CreateSphere(8, 6);
    auto red = std::make_shared<Material>(ShaderKind::Lit),
         skin = std::make_shared<Material>(ShaderKind::Lit);
    red->SetColor({0.9f, 0.2f, 0.2f});
    skin->SetColor({0.96f, 0.78f, 0.64f});
    // A grid that widens with the crowd, so every figure stays in view.
    int columns = 10;
    while (columns * columns < figures)
        columns += 10;
    float spacing = 30.0f / static_cast<float>(columns);
    for (int i = 0; i < figures; ++i) {
        SceneObject* f = scene.CreateObject("Figure");
        f->transform().SetPosition({(static_cast<float>(i % columns) - columns * 0.5f) * spacing, 0.5f,
                                    static_cast<float>(i / columns) * spacing});
        f->transform().SetLocalScale(Vec3::One() * spacing * 0.5f);
        f->AddComponent<MeshFilter>()->SetMesh(body);
        f->AddComponent<MeshRenderer>()->SetSharedMaterial(red);
        SceneObject* h = scene.CreateObject("Head", &f->transform());
        h->transform().SetLocalPosition({0, 1.4f, 0});
        h->transform().SetLocalScale(Vec3::One() * 0.8f);
        h->AddComponent<MeshFilter>()->SetMesh(head);
        h->AddComponent<MeshRenderer>()->SetSharedMaterial(skin);
    }
}

void BM_OffscreenFrame(benchmark::State& state) {
    Gpu& gpu = SharedGpu();
    if (!gpu.device) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Screen::SetSize(Width, Height);
    Application app;
    app.SetRenderDevice(gpu.device.get());
    BuildCrowd(app.scene(), static_cast<int>(state.range(0)));
    app.RunFrame(1.0f / 60.0f); // uploads
    glFinish();
    for (auto _ : state) {
        app.RunFrame(1.0f / 60.0f);
        glFinish(); // count the GPU's work, not just the submission
    }
    const auto& s = gpu.device->lastFrame();
    state.counters["figures"] = static_cast<double>(state.range(0));
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    app.SetRenderDevice(nullptr);
}

} // namespace

BENCHMARK(BM_OffscreenFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
