// The GL device drawing a small known scene offscreen (no window, no display server).
#include "support/GameTest.h"

#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderSettings.h"
#include "runtime/Screen.h"

using namespace engine;
using platform::GlApi;
using platform::GlRenderDevice;
using platform::OffscreenContext;

namespace {

struct Rgb {
    int r, g, b;
};

class OffscreenRenderTest : public GameTest {
protected:
    static constexpr int Size = 64;

    void Open(GlApi api) {
        std::string error;
        context = OffscreenContext::Create(Size, Size, api, error);
        ASSERT_NE(context, nullptr) << error;
        device = GlRenderDevice::Create(error);
        ASSERT_NE(device, nullptr) << error;
        device->SetOutput(context->framebuffer(), Size, Size);
        app->SetRenderDevice(device.get());
        Screen::SetSize(Size, Size);

        SceneObject* cam = Create("Camera");
        cam->transform().SetPosition({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        auto* sun = Create("Sun");
        sun->transform().SetEulerAngles({0, 90, 0}); // shines along +x
        sun->AddComponent<Light>();
        AddTo<RenderSettings>("Env")->ambientLight = {0.2f, 0.2f, 0.2f, 1};
    }
    ~OffscreenRenderTest() override {
        app->SetRenderDevice(nullptr);
        app->ResetScene();
        device.reset();
        context.reset();
        Screen::SetSize(1080, 1920);
    }

    MeshRenderer* Add(const std::string& name, const char* mesh, std::shared_ptr<Material> m, Vec3 at,
                      Vec3 euler = Vec3::Zero(), float scale = 1.0f) {
        SceneObject* o = Create(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        o->transform().SetLocalScale(Vec3::One() * scale);
        o->AddComponent<MeshFilter>()->SetMesh(Resources::Load<Mesh>(mesh));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    static std::shared_ptr<Material> Make(ShaderKind kind, Color color) {
        auto m = std::make_shared<Material>(kind);
        m->SetColor(color);
        return m;
    }
    Rgb Pixel(int x, int y) {
        std::vector<uint8_t> px;
        EXPECT_TRUE(device->ReadScreenPixels(x, y, 1, 1, px));
        if (px.size() < 4) return {-1, -1, -1};
        return {px[0], px[1], px[2]};
    }

    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlRenderDevice> device;
    Camera* camera = nullptr;
};

void ExpectNear(Rgb actual, Rgb expected, int tolerance = 6) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(OffscreenRenderTest, LitSidesUnlitColourAndBlendingComeOutRight) {
    Open(GlApi::Desktop33);
    // Transparent first in the scene: the queues, not the scene order, put it over the blue.
    Add("Glass", "Builtin/Quad", Make(ShaderKind::UnlitTransparent, {1, 1, 1, 0.5f}), {1.5f, -1.2f, 0}, {},
        1.2f);
    Add("Behind", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Blue()), {1.5f, -1.2f, 1}, {}, 1.6f);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {1.5f, 1.0f, 0}, {}, 1.2f);
    // Turned 45°: its left face looks towards −x (lit), its right face towards +x (shadowed).
    Add("Cube", "Builtin/Cube", Make(ShaderKind::Lit, Color::White()), {-1.2f, 0, 0}, {0, 45, 0});
    Step();

    Rgb lit = Pixel(14, 32), shadowed = Pixel(23, 32);
    // Lit: ambient 0.2 + light × cos 45° ≈ 0.91; shadowed: ambient only.
    ExpectNear(lit, {232, 232, 232}, 10);
    ExpectNear(shadowed, {51, 51, 51}, 6);
    ExpectNear(Pixel(48, 43), {255, 0, 0});
    ExpectNear(Pixel(48, 19), {128, 128, 255});
    ExpectNear(Pixel(2, 62), {0, 0, 0}); // background
}

TEST_F(OffscreenRenderTest, ShadersBuildAsOpenGlEs3) {
    Open(GlApi::Es30);
    EXPECT_TRUE(device->gles());
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {0, 0, 0}, {}, 2.0f);
    Step();
    ExpectNear(Pixel(32, 32), {255, 0, 0});
}

TEST_F(OffscreenRenderTest, RepeatedMeshesOfOneMaterialDrawAsOneInstancedCall) {
    Open(GlApi::Desktop33);
    auto shared = Make(ShaderKind::Lit, Color::Green());
    for (int i = 0; i < 50; ++i)
        Add("Figure" + std::to_string(i), "Builtin/Capsule", shared,
            {static_cast<float>(i % 10) - 5, 0, 3.0f + i / 10}, {}, 0.3f);
    Add("Other", "Builtin/Cube", shared, {0, 2, 0}, {}, 0.3f);
    Step();
    EXPECT_EQ(device->lastFrame().instances, 51);
    EXPECT_EQ(device->lastFrame().drawCalls, 2);
}

TEST_F(OffscreenRenderTest, TextureChangesShowAfterApply) {
    Open(GlApi::Desktop33);
    auto tex = std::make_shared<Texture>(2, 2, false);
    tex->Fill(Color::Red());
    tex->Apply();
    auto m = Make(ShaderKind::Unlit, Color::White());
    m->SetMainTexture(tex);
    Add("Picture", "Builtin/Quad", m, {0, 0, 0}, {}, 2.0f);
    Step();
    ExpectNear(Pixel(32, 32), {255, 0, 0});
    tex->Fill(Color::Green());
    Step();
    ExpectNear(Pixel(32, 32), {255, 0, 0}); // not yet applied
    tex->Apply();
    Step();
    ExpectNear(Pixel(32, 32), {0, 255, 0});
}

TEST_F(OffscreenRenderTest, LoweredRenderResolutionStillFillsTheOutput) {
    Open(GlApi::Desktop33);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {1.5f, 1.0f, 0}, {}, 1.2f);
    Screen::SetRenderResolution(32, 32);
    Step();
    ExpectNear(Pixel(48, 43), {255, 0, 0}, 20);
    ExpectNear(Pixel(10, 10), {0, 0, 0});
    Screen::RestoreRenderResolution();
}

TEST_F(OffscreenRenderTest, PerspectiveCameraIntoARenderTextureIsReadBack) {
    Open(GlApi::Desktop33);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {0, 0, 0}, {}, 1.0f);
    auto target = std::make_shared<RenderTexture>(16, 16);
    auto* rtCam = Create("Side")->AddComponent<Camera>();
    rtCam->transform().SetPosition({0, 0, -2});
    rtCam->backgroundColor = Color::Blue();
    rtCam->SetTargetTexture(target);
    Step();
    EXPECT_EQ(target->GetPixel(8, 8), Color::Red());
    EXPECT_EQ(target->GetPixel(0, 0), Color::Blue());
}

} // namespace
