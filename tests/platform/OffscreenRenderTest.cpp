// The GL device drawing a small known scene offscreen (no window, no display server).
#include "support/ExpectColor.h"
#include "support/GameTest.h"

#include "core/Screen.h"
#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"
#include "render/Camera.h"
#include "render/CpuCompositor.h"
#include "render/Light.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderSettings.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using platform::GlApi;
using platform::GlRenderDevice;
using platform::OffscreenContext;

namespace {

class OffscreenRenderTest : public GameTest {
protected:
    // The pixel coordinates in the tests are written for this size, with (32, 32) as the centre of
    // the view; another size would need new ones.
    static constexpr int Size = 64;

    // Sets up the device and then a basic scene. The context comes first because GL calls need a
    // current one, and the device draws into its framebuffer instead of a window. The screen gets
    // the output's size, so the view is square.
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
        // With some ambient light, a surface turned away from the sun reads 0.2 and can be told
        // from the black background.
        AddTo<RenderSettings>("Env")->ambientLight = {0.2f, 0.2f, 0.2f, 1};
    }
    ~OffscreenRenderTest() override {
        // The order matters: the app lets go of the device before it is destroyed, and the device
        // goes before the context its GL calls depend on. The screen size is static state, so it
        // is put back for the tests that follow.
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
    /// The screen camera and a second one into `target`, both orthographic and framing the unit
    /// quad at the origin exactly.
    Camera* FrameQuadOnScreenAndInto(const std::shared_ptr<RenderTexture>& target) {
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        auto* into = Create("IntoTexture")->AddComponent<Camera>();
        into->transform().SetPosition({0, 0, -5});
        into->orthographic = true;
        into->orthographicSize = 0.5f;
        into->backgroundColor = Color::Black();
        into->SetTargetTexture(target);
        return into;
    }
    static std::shared_ptr<Material> Make(ShaderKind kind, Color color) {
        auto m = std::make_shared<Material>(kind);
        m->SetColor(color);
        return m;
    }
    Color Pixel(int x, int y) {
        std::vector<uint8_t> px;
        EXPECT_TRUE(device->ReadScreenPixels(x, y, 1, 1, px));
        return px.size() < 4 ? Color(-1, -1, -1, -1) : LoadTexel(px.data());
    }

    // The lowered frame drawn onto the output covers all of it, edge to edge, upright and in place,
    // at render sizes that divide the output's evenly and unevenly; where they divide it evenly,
    // each frame pixel is a block of equal output pixels (no blur across the red quad's edges).
    void ExpectLoweredFramesCoverTheOutput(GlApi api) {
        Open(api);
        camera->backgroundColor = Color::Green();
        Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {1.5f, 1.0f, 0}, {}, 1.2f);
        struct Case {
            int width, height;
        };
        for (Case c : {Case{32, 32}, Case{16, 16}, Case{21, 21}, Case{50, 50}}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            Screen::SetRenderResolution(c.width, c.height);
            Step();
            const std::pair<int, int> background[] = {{0, 0}, {63, 0}, {0, 63}, {63, 63}, {10, 10}, {48, 20}};
            for (auto [x, y] : background)
                ExpectColor(Pixel(x, y), Color::Green());
            ExpectColor(Pixel(48, 43), Color::Red(), 0.08f);
            if (Size % c.width != 0) continue;
            const int block = Size / c.width;
            std::vector<uint8_t> px;
            ASSERT_TRUE(device->ReadScreenPixels(0, 0, Size, Size, px));
            int unlike = 0;
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x) {
                    const size_t at = 4 * static_cast<size_t>(y * Size + x);
                    const size_t corner = 4 * static_cast<size_t>((y - y % block) * Size + (x - x % block));
                    unlike += !std::equal(px.begin() + at, px.begin() + at + 4, px.begin() + corner);
                }
            EXPECT_EQ(unlike, 0) << "output pixels that differ from their block's first";
        }
        Screen::RestoreRenderResolution();
    }

    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlRenderDevice> device;
    Camera* camera = nullptr;
};

TEST_F(OffscreenRenderTest, LitSidesUnlitColourAndBlendingComeOutRight) {
    Open(GlApi::Desktop33);
    // Transparent first in the scene: the queues, not the scene order, put it over the blue.
    Add("Glass", "Builtin/Quad", Make(ShaderKind::UnlitTransparent, {1, 1, 1, 0.5f}), {1.5f, -1.2f, 0}, {},
        1.2f);
    // Added after the glass but one unit further from the camera, and larger, so it lies behind
    // the whole glass.
    Add("Behind", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Blue()), {1.5f, -1.2f, 1}, {}, 1.6f);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {1.5f, 1.0f, 0}, {}, 1.2f);
    // Turned 45°: its left face looks towards −x (lit), its right face towards +x (shadowed).
    Add("Cube", "Builtin/Cube", Make(ShaderKind::Lit, Color::White()), {-1.2f, 0, 0}, {0, 45, 0});
    Step();

    // Lit: ambient 0.2 + light × cos 45° ≈ 0.91; shadowed: ambient only.
    ExpectColor(Pixel(14, 32), {0.91f, 0.91f, 0.91f}, 0.04f);
    ExpectColor(Pixel(23, 32), {0.2f, 0.2f, 0.2f});
    ExpectColor(Pixel(48, 43), Color::Red());
    // Half white over blue: 0.5 × (1, 1, 1) + 0.5 × (0, 0, 1) = (0.5, 0.5, 1).
    ExpectColor(Pixel(48, 19), {0.5f, 0.5f, 1.0f});
    ExpectColor(Pixel(2, 62), Color::Black()); // background
}

TEST_F(OffscreenRenderTest, ShadersBuildAsOpenGlEs3) {
    Open(GlApi::Es30);
    // Confirms that the device really runs on OpenGL ES, so the pixel below comes from shaders
    // built for it.
    EXPECT_TRUE(device->gles());
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {0, 0, 0}, {}, 2.0f);
    Step();
    ExpectColor(Pixel(32, 32), Color::Red());
}

TEST_F(OffscreenRenderTest, RepeatedMeshesOfOneMaterialDrawAsOneInstancedCall) {
    Open(GlApi::Desktop33);
    // One material object for all the figures: calling Make for each would give them separate
    // materials, and nothing to group by.
    auto shared = Make(ShaderKind::Lit, Color::Green());
    // i / 10 is an integer division, so the figures stand in five rows of ten: number 27 is at x =
    // 7 - 5 = 2, z = 3 + 2 = 5.
    for (int i = 0; i < 50; ++i)
        Add("Figure" + std::to_string(i), "Builtin/Capsule", shared,
            {static_cast<float>(i % 10) - 5, 0, 3.0f + i / 10}, {}, 0.3f);
    Add("Other", "Builtin/Cube", shared, {0, 2, 0}, {}, 0.3f);
    Step();
    EXPECT_EQ(device->lastFrame().instances, 51);
    // One call for the 50 capsules and one for the cube, which shares their material but not their
    // mesh.
    EXPECT_EQ(device->lastFrame().drawCalls, 2);
}

TEST_F(OffscreenRenderTest, LitNormalsStayTrueUnderUnevenScaleAndSkew) {
    Open(GlApi::Desktop33);
    auto* sun = scene().FindObject("Sun")->GetComponent<Light>();
    sun->transform().SetEulerAngles({0, 0, 0}); // shines along +z, away from the camera
    // Ambient 0.2 plus at most 0.5 stays below 1, so no difference between the cases is lost to
    // clamping.
    sun->intensity = 0.5f;
    struct Case {
        const char* what;
        Vec3 parentScale;
        float turn; // the quad's own turn about y, under its parent
    };
    // A turned child under an unevenly scaled parent is skewed, and there a normal may not be
    // transformed like a direction. For scale (3, 1, 1) and 45°, the true normal has |z| ≈ 0.95
    // and the naive one ≈ 0.32, so the brightness is about 0.67 against 0.36.
    const Case cases[] = {
        {"uniform scale", {2, 2, 2}, 45},
        {"skewed one way", {3, 1, 1}, 45},
        {"skewed the other way", {3, 1, 1}, -45},
        {"uneven scale, not turned", {3, 1, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = Create("Parent");
        parent->transform().SetLocalScale(c.parentScale);
        SceneObject* quad = Create("Quad", parent);
        quad->transform().SetLocalEulerAngles({0, c.turn, 0});
        quad->AddComponent<MeshFilter>()->SetMesh(Resources::Load<Mesh>("Builtin/Quad"));
        quad->AddComponent<MeshRenderer>()->SetSharedMaterial(Make(ShaderKind::Lit, Color::White()));
        // The surface's normal from its world-space edges, and the one a renderer assuming
        // uniform scale would get by transforming the quad's normal (−z) like a point.
        const Transform& t = quad->transform();
        Vec3 o = t.TransformPoint({0, 0, 0});
        Vec3 normal =
            Vec3::Cross(t.TransformPoint({0, 1, 0}) - o, t.TransformPoint({1, 0, 0}) - o).Normalized();
        // The sign of the cross product depends on the order of the edges; the camera looks along
        // +z, so the visible side has a negative z.
        if (normal.z > 0) normal = -normal; // towards the camera
        Vec3 naive = (t.TransformPoint({0, 0, -1}) - o).Normalized();
        Vec3 toLight{0, 0, -1};
        float expected = 0.2f + 0.5f * std::max(0.0f, Vec3::Dot(normal, toLight));
        float wrong = 0.2f + 0.5f * std::max(0.0f, Vec3::Dot(naive, toLight));
        // With a uniform scale or without a turn, both ways give the same normal, and the gap
        // would be zero.
        if (c.parentScale.x != c.parentScale.y && c.turn != 0) {
            ASSERT_GT(std::fabs(expected - wrong), 0.1f); // the case tells the two apart
        }
        Step();
        ExpectColor(Pixel(32, 32), {expected, expected, expected});
        // Takes the quad along with its parent; otherwise it would still cover the centre pixel in
        // the next case.
        scene().Destroy(parent);
    }
}

TEST(GlFaceNormalsTest, OnlyMeshesOfFlatFacesCountAsLitOncePerTriangle) {
    auto tilted = Mesh::CreateQuad(); // its corners' normals lean apart: a smooth surface
    std::vector<Vec3> normals;
    for (const Vec3& v : tilted->vertices())
        normals.push_back(Vec3(v.x > 0 ? 0.6f : -0.6f, 0, -0.8f));
    tilted->SetNormals(normals);
    auto unlit = Mesh::CreateQuad();
    unlit->SetNormals({});
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        bool faceNormals;
    };
    const Case cases[] = {
        {"cube", Resources::Load<Mesh>("Builtin/Cube"), true},
        {"quad", Resources::Load<Mesh>("Builtin/Quad"), true},
        {"sphere", Resources::Load<Mesh>("Builtin/Sphere"), false},
        {"capsule", Resources::Load<Mesh>("Builtin/Capsule"), false},
        {"quad with leaning normals", tilted, false},
        {"quad without normals", unlit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.mesh, nullptr);
        EXPECT_EQ(GlRenderDevice::HasFaceNormals(*c.mesh), c.faceNormals);
    }
}

TEST_F(OffscreenRenderTest, SmoothNormalsAreLitPerPixel) {
    Open(GlApi::Desktop33);
    // The light shines along +x. The quad faces the camera, its normals leaning from
    // (−0.6, 0, −0.8) on its left edge to (0.6, 0, −0.8) on its right: interpolated and
    // normalized per pixel, the light fades smoothly towards the middle. Lit once per triangle,
    // each half of the quad would be one flat shade instead.
    auto smooth = Mesh::CreateQuad();
    std::vector<Vec3> normals;
    for (const Vec3& v : smooth->vertices())
        normals.push_back(Vec3(v.x > 0 ? 0.6f : -0.6f, 0, -0.8f));
    smooth->SetNormals(normals);
    constexpr float HalfWidth = 2.0f; // the quad scaled by 4
    SceneObject* o = Create("Smooth");
    o->transform().SetLocalScale(Vec3::One() * 2.0f * HalfWidth);
    o->AddComponent<MeshFilter>()->SetMesh(smooth);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(Make(ShaderKind::Lit, Color::White()));
    Step();
    // The camera is 5 in front with a 60° view: a pixel column's centre lies at
    // x = ndc · 5 · tan 30°, a fraction x / HalfWidth of the way to the quad's edge.
    auto expected = [&](int column) {
        const float ndc = (static_cast<float>(column) + 0.5f) / (Size * 0.5f) - 1.0f;
        const float f = ndc * 5.0f * std::tan(3.14159265f / 6.0f) / HalfWidth;
        const Vec3 n = Vec3(0.6f * f, 0, -0.8f).Normalized();
        return 0.2f + std::max(0.0f, Vec3::Dot(n, {-1, 0, 0}));
    };
    for (int column : {14, 18, 22, 27, 32, 40}) {
        SCOPED_TRACE("column " + std::to_string(column));
        const float v = expected(column);
        ExpectColor(Pixel(column, 32), {v, v, v}, 0.03f);
    }
}

TEST_F(OffscreenRenderTest, FogFadesByDistanceFromTheEye) {
    Open(GlApi::Desktop33);
    auto* env = scene().FindObject("Env")->GetComponent<RenderSettings>();
    env->fog = true;
    env->fogColor = Color::Blue();
    env->fogStartDistance = 3;
    env->fogEndDistance = 7;
    // Even its furthest corner is only about 2.55 from the eye, below the start distance of 3, so
    // no part of it gets fog.
    Add("Near", "Builtin/Quad", Make(ShaderKind::Unlit, Color::White()), {-1, 0, -3}, {}, 1.0f); // 2 away
    Add("Middle", "Builtin/Quad", Make(ShaderKind::Unlit, Color::White()), {0, 0, 0}, {}, 4.0f);
    Step();
    // The distance is the vertices', carried across the triangles: every corner of the middle
    // quad is √(5² + 2² + 2²) away.
    float clear = (7.0f - std::sqrt(33.0f)) / (7.0f - 3.0f);
    // (7 - 5.74) / 4 ≈ 0.31 of the white is left and the rest is blue, so red and green drop to
    // 0.31 while blue stays at 1. The distance to the quad's centre, 5, would give 0.5 instead.
    ExpectColor(Pixel(32, 32), {clear, clear, 1.0f});
    ExpectColor(Pixel(10, 32), Color::White()); // nearer than the start: no fog
    env->fog = false;
    Step();
    ExpectColor(Pixel(32, 32), Color::White());
}

TEST_F(OffscreenRenderTest, FogReachesWhatExtendsPastItsStartThoughItsCentreIsNearer) {
    Open(GlApi::Desktop33);
    auto* env = scene().FindObject("Env")->GetComponent<RenderSettings>();
    env->fog = true;
    env->fogColor = Color::Blue();
    env->fogStartDistance = 3;
    env->fogEndDistance = 7;
    // Its centre is 2.5 away, inside the start; its corners √(2² + 2² + 2.5²) away, past it.
    Add("Wide", "Builtin/Quad", Make(ShaderKind::Unlit, Color::White()), {0, 0, -2.5f}, {}, 4.0f);
    Step();
    const float clear = (7.0f - std::sqrt(14.25f)) / (7.0f - 3.0f);
    ExpectColor(Pixel(32, 32), {clear, clear, 1.0f});
}

TEST_F(OffscreenRenderTest, TextureTilingOffsetAndBrushScaleMatchTheCpuCompositor) {
    Open(GlApi::Desktop33);
    // The same quad, filling both views: the GL screen camera and an orthographic camera into
    // a texture, which the CPU compositor draws.
    auto target = std::make_shared<RenderTexture>(Size, Size);
    Camera* cpu = FrameQuadOnScreenAndInto(target);
    auto stripes = std::make_shared<Texture>(4, 1, false);
    stripes->filterMode = TextureFilter::Point;
    const Color colors[] = {Color::Red(), Color::Green(), Color::Blue(), Color::White()};
    for (int x = 0; x < 4; ++x)
        stripes->SetPixel(x, 0, colors[x]);
    stripes->Apply();
    auto m = Make(ShaderKind::Unlit, Color::White());
    m->SetMainTexture(stripes);
    Add("Picture", "Builtin/Quad", m, {0, 0, 0});
    struct Case {
        Vec2 tiling, offset;
        float scale;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, 1},     {{2, 1}, {0.25f, 0}, 1},   {{1, 1}, {0, 0}, 2},
        {{2, 1}, {0.25f, 0}, 2}, {{3, 1}, {0.1f, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tiling " << c.tiling.x << " offset " << c.offset.x << " scale " << c.scale);
        m->SetMainTextureScale(c.tiling);
        m->SetMainTextureOffset(c.offset);
        m->SetFloat("_Scale", c.scale);
        Step();
        // The device drew the target too; the reference is the CPU compositor's own drawing.
        RenderList list;
        list.Build(scene(), *cpu);
        CpuCompositor::Render(*cpu, list);
        // Texel edges may fall one pixel apart between the two rasterizers; nothing else may.
        for (int x = 0; x < Size; ++x) {
            Color gpu = Pixel(x, Size / 2);
            bool near = false;
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                int at = std::clamp(x + dx, 0, Size - 1);
                Color reference = target->GetPixel(at, Size / 2);
                near = std::fabs(gpu.r - reference.r) < 0.02f && std::fabs(gpu.g - reference.g) < 0.02f &&
                       std::fabs(gpu.b - reference.b) < 0.02f;
            }
            EXPECT_TRUE(near) << "pixel " << x;
        }
    }
}

TEST_F(OffscreenRenderTest, ABrushDrawnOnlyWhereItsVisibleTexelsReachChangesWhatAWholeDrawWould) {
    Open(GlApi::Desktop33);
    // A splat in the middle of a clamped, mip-mapped texture, blended over a canvas-sized quad:
    // into a texture through an orthographic camera (drawn only where the splat can reach) and
    // onto the screen (drawn whole), at brush scales that magnify it and that shrink it far
    // enough for coarse mip levels, whose texels spread the splat further out.
    auto target = std::make_shared<RenderTexture>(Size, Size);
    FrameQuadOnScreenAndInto(target);
    auto splat = std::make_shared<Texture>(64, 64, true);
    splat->wrapMode = TextureWrap::Clamp;
    std::vector<Color> texels(64 * 64, Color(1, 1, 1, 0));
    for (int y = 26; y < 38; ++y)
        for (int x = 24; x < 36; ++x)
            texels[static_cast<size_t>(y * 64 + x)] = Color(1, 0.5f, 0.2f, 1);
    splat->SetPixels(texels);
    splat->Apply(true);
    auto m = Make(ShaderKind::UnlitTransparent, Color::White());
    m->SetMainTexture(splat);
    Add("Brush", "Builtin/Quad", m, {0, 0, 0});
    for (float scale : {2.0f, 1.0f, 0.3f, 0.12f, 0.05f}) {
        SCOPED_TRACE(testing::Message() << "brush scale " << scale);
        m->SetFloat("_Scale", scale);
        m->SetMainTextureOffset({0.1f, -0.05f});
        Step();
        std::vector<uint8_t> screen;
        ASSERT_TRUE(device->ReadScreenPixels(0, 0, Size, Size, screen));
        int differ = 0, lit = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const Color whole = LoadTexel(screen.data() + 4 * static_cast<size_t>(y * Size + x));
                const Color part = target->GetPixel(x, y);
                lit += whole.r > 0.0f;
                differ += std::fabs(whole.r - part.r) > 0.003f || std::fabs(whole.g - part.g) > 0.003f ||
                          std::fabs(whole.b - part.b) > 0.003f;
            }
        EXPECT_GT(lit, 0) << "the splat shows";
        EXPECT_EQ(differ, 0) << "pixels the boxed draw left otherwise than the whole one";
    }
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
    ExpectColor(Pixel(32, 32), Color::Red());
    // Changes the texture's own pixels only. The frame drawn before Apply shows that drawing does
    // not pick up the change by itself.
    tex->Fill(Color::Green());
    Step();
    ExpectColor(Pixel(32, 32), Color::Red()); // not yet applied
    tex->Apply();
    Step();
    ExpectColor(Pixel(32, 32), Color::Green());
}

TEST_F(OffscreenRenderTest, LoweredRenderResolutionStillFillsTheOutput) {
    Open(GlApi::Desktop33);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {1.5f, 1.0f, 0}, {}, 1.2f);
    // The scene is drawn at 32 × 32 and stretched over the 64 × 64 output, so the pixel checked
    // for the red quad is the same (48, 43) as at full resolution.
    Screen::SetRenderResolution(32, 32);
    Step();
    ExpectColor(Pixel(48, 43), Color::Red(), 0.08f);
    ExpectColor(Pixel(10, 10), Color::Black());
    // The fixture's destructor only sets the screen size, so the lowered resolution, static state
    // as well, is undone here.
    Screen::RestoreRenderResolution();
}

TEST_F(OffscreenRenderTest, LoweredFramesCoverTheWholeOutput) {
    ExpectLoweredFramesCoverTheOutput(GlApi::Desktop33);
}

TEST_F(OffscreenRenderTest, LoweredFramesCoverTheWholeOutputOnOpenGlEs3) {
    ExpectLoweredFramesCoverTheOutput(GlApi::Es30);
}

TEST_F(OffscreenRenderTest, PerspectiveCameraIntoARenderTextureIsReadBack) {
    Open(GlApi::Desktop33);
    Add("Red", "Builtin/Quad", Make(ShaderKind::Unlit, Color::Red()), {0, 0, 0}, {}, 1.0f);
    auto target = std::make_shared<RenderTexture>(16, 16);
    auto* rtCam = Create("Side")->AddComponent<Camera>();
    rtCam->transform().SetPosition({0, 0, -2});
    // Differs from the main camera's black, so a blue corner shows that this camera's own view
    // ended up in the texture.
    rtCam->backgroundColor = Color::Blue();
    rtCam->SetTargetTexture(target);
    Step();
    // The channels are all 0 or 1, which 8 bits hold exactly, so the colours can be compared
    // without a tolerance.
    EXPECT_EQ(target->GetPixel(8, 8), Color::Red());
    EXPECT_EQ(target->GetPixel(0, 0), Color::Blue());
}

} // namespace
