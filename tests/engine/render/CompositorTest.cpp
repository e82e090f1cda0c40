// Orthographic render-texture cameras drawn on the CPU (the path headless runs and paint rigs use).
#include "support/ExpectColor.h"
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

class CompositorTest : public GameTest {
protected:
    static constexpr int Size = 64;

    CompositorTest() {
        target = std::make_shared<RenderTexture>(Size, Size);
        BuildRig();
    }

    /// A capture camera on layer 8 whose view the unit quad at the origin fills exactly.
    void BuildRig() {
        SceneObject* cam = Create("Capture");
        cam->SetLayer(8);
        cam->transform().SetPosition({0, 0, -1});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        camera->cullingMask = 1 << 8;
        camera->backgroundColor = Color::White();
        camera->SetTargetTexture(target);
    }

    MeshRenderer* AddQuad(const std::string& name, std::shared_ptr<Material> material, float z = 0.0f) {
        SceneObject* o = Create(name);
        o->SetLayer(8);
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<MeshFilter>()->SetMesh(Resources::Load<Mesh>("Builtin/Quad"));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    std::shared_ptr<Material> Brush(Color color, Vec2 uv, float scale) {
        auto m = std::make_shared<Material>(ShaderKind::UnlitTransparent);
        m->SetMainTexture(Resources::Load<Texture>("Builtin/Brush"));
        m->SetColor(color);
        m->SetMainTextureOffset({0.5f - uv.x, 0.5f - uv.y});
        m->SetFloat(Material::ScaleId, scale);
        return m;
    }

    Color At(int x, int y) const { return target->GetPixel(x, y); }

    std::shared_ptr<RenderTexture> target;
    Camera* camera = nullptr;
};

TEST_F(CompositorTest, BrushOffsetPutsTheStampCentreOnTheTextureCoordinate) {
    AddQuad("Brush", Brush(Color::Red(), {0.25f, 0.75f}, 1.0f));
    Step();
    // uv (0.25, 0.75) of a 64-texel target is texel (16, 48); the brush disc has radius 16.
    ExpectColor(At(16, 48), Color::Red());
    ExpectColor(At(16 + 10, 48 - 4), Color::Red());
    ExpectColor(At(48, 16), Color::White());
    ExpectColor(At(16, 16), Color::White());
    // The soft rim blends red over white: full red, partial green and blue, opaque.
    Color rim = At(16 + 19, 48);
    EXPECT_NEAR(rim.r, 1.0f, 0.02f);
    EXPECT_GT(rim.g, 0.1f);
    EXPECT_LT(rim.g, 0.9f);
    EXPECT_NEAR(rim.g, rim.b, 0.02f);
    EXPECT_NEAR(rim.a, 1.0f, 0.02f);
}

TEST_F(CompositorTest, ScaleSizesTheStampAboutItsCentre) {
    struct Case {
        float scale;
        int distance; // texels right of the centre
        bool painted;
    };
    for (Case c : {Case{1.0f, 12, true}, Case{0.5f, 6, true}, Case{0.5f, 12, false}, Case{0.4f, 10, false}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.distance));
        app->ResetScene();
        BuildRig();
        AddQuad("Brush", Brush(Color::Blue(), {0.5f, 0.5f}, c.scale));
        Step();
        ExpectColor(At(32 + c.distance, 32), c.painted ? Color::Blue() : Color::White(), 0.05f);
    }
}

TEST_F(CompositorTest, DrawsByRenderQueueNotBySceneOrder) {
    auto late = std::make_shared<Material>(ShaderKind::Unlit);
    late->SetColor(Color::Green());
    late->SetRenderQueue(2001);
    auto early = std::make_shared<Material>(ShaderKind::Unlit);
    early->SetColor(Color::Blue());
    AddQuad("Late", late);
    AddQuad("Early", early);
    Step();
    ExpectColor(At(32, 32), Color::Green());
}

TEST_F(CompositorTest, TexturedQuadKeepsItsOrientationAndTiling) {
    // 2 × 2 texture: bottom-left red, bottom-right green, top-left blue, top-right black.
    auto tex = std::make_shared<Texture>(2, 2, false);
    tex->filterMode = TextureFilter::Point;
    tex->SetPixels({Color::Red(), Color::Green(), Color::Blue(), Color::Black()});
    auto m = std::make_shared<Material>(ShaderKind::Unlit);
    m->SetMainTexture(tex);
    AddQuad("Picture", m);
    Step();
    ExpectColor(At(8, 8), Color::Red());
    ExpectColor(At(56, 8), Color::Green());
    ExpectColor(At(8, 56), Color::Blue());
    ExpectColor(At(56, 56), Color::Black());

    m->SetMainTextureScale({2, 2}); // repeats twice: the bottom-left quarter holds the whole image
    Step();
    ExpectColor(At(4, 4), Color::Red());
    ExpectColor(At(28, 28), Color::Black());
    ExpectColor(At(36, 36), Color::Red());
}

TEST_F(CompositorTest, ObjectsOutsideTheCullingMaskAndBackFacesAreNotDrawn) {
    auto red = std::make_shared<Material>(ShaderKind::Unlit);
    red->SetColor(Color::Red());
    AddQuad("OtherLayer", red)->sceneObject().SetLayer(0);
    MeshRenderer* turned = AddQuad("Turned", red);
    turned->transform().SetEulerAngles({0, 180, 0}); // its back faces the camera
    Step();
    ExpectColor(At(32, 32), Color::White());
}

TEST_F(CompositorTest, TouchingTransparentTrianglesBlendOnceAlongTheirSharedEdge) {
    auto half = std::make_shared<Material>(ShaderKind::UnlitTransparent);
    half->SetColor({0, 0, 0, 0.5f});
    AddQuad("Shade", half);
    Step();
    // Every texel, the diagonal included, is white half covered by black.
    for (int i = 0; i < Size; ++i)
        ExpectColor(At(i, i), {0.5f, 0.5f, 0.5f, 1.0f}, 0.01f);
}

} // namespace

namespace {

/// A texture of varied texels (every channel steps by a prime, so neighbours differ widely).
std::shared_ptr<Texture> CompositorNoise(int size) {
    auto t = std::make_shared<Texture>(size, size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y,
                        {float((x * 37 + y * 11) % 256) / 255.0f, float((x * 101 + y * 53) % 256) / 255.0f,
                         float((x * 7 + y * 151) % 256) / 255.0f,
                         float((x * 13 + y * 29 + 128) % 256) / 255.0f});
    t->Apply(false);
    return t;
}

} // namespace

// What a quad shows is its texture sampled at each pixel's centre, times the tint: drawn texel
// for pixel (which copies) and in every way that must not copy.
TEST_F(CompositorTest, AFullTargetQuadShowsItsTextureSampledAtEachPixelCentre) {
    struct Case {
        const char* name;
        int textureSize;
        Color tint;
        Vec2 tiling, offset;
        float scale;
    } cases[] = {
        {"texel for pixel", Size, Color::White(), {1, 1}, {0, 0}, 1.0f},
        {"tinted", Size, {0.5f, 1.0f, 0.25f, 1.0f}, {1, 1}, {0, 0}, 1.0f},
        {"tiled", Size, Color::White(), {2, 2}, {0, 0}, 1.0f},
        {"offset", Size, Color::White(), {1, 1}, {0.25f, 0.0f}, 1.0f},
        {"scaled", Size, Color::White(), {1, 1}, {0, 0}, 0.5f},
        {"smaller texture", Size / 2, Color::White(), {1, 1}, {0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ResetScene();
        BuildRig();
        std::shared_ptr<Texture> tex = CompositorNoise(c.textureSize);
        auto m = std::make_shared<Material>(ShaderKind::Unlit);
        m->SetMainTexture(tex);
        m->SetColor(c.tint);
        m->SetMainTextureScale(c.tiling);
        m->SetMainTextureOffset(c.offset);
        m->SetFloat(Material::ScaleId, c.scale);
        AddQuad("Picture", m);
        Step();
        int wrong = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                Vec2 uv{(float(x) + 0.5f) / Size, (float(y) + 0.5f) / Size};
                Vec2 t{uv.x * c.tiling.x + c.offset.x, uv.y * c.tiling.y + c.offset.y};
                t = Vec2{0.5f, 0.5f} + (t - Vec2{0.5f, 0.5f}) / c.scale;
                Color want = c.tint * tex->Sample(t), got = At(x, y);
                const float step = 1.5f / 255.0f; // a byte's rounding either way
                if (std::fabs(got.r - want.r) > step || std::fabs(got.g - want.g) > step ||
                    std::fabs(got.b - want.b) > step || std::fabs(got.a - want.a) > step)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A stamp blends over what is there only where its brush is visible; every other pixel keeps
// its bytes exactly, however the stamp is placed and sized.
TEST_F(CompositorTest, AStampLeavesEveryPixelBeyondItsVisibleTexelsExactlyAsItWas) {
    struct Case {
        Vec2 uv;
        float scale;
    } cases[] = {{{0.5f, 0.5f}, 1.0f}, {{0.3f, 0.7f}, 0.45f}, {{0.05f, 0.9f}, 0.7f}, {{0.8f, 0.2f}, 2.0f}};
    std::shared_ptr<Texture> background = CompositorNoise(Size);
    std::shared_ptr<const Texture> brush = Resources::Load<Texture>("Builtin/Brush");
    for (const Case& c : cases) {
        SCOPED_TRACE("stamp at " + std::to_string(c.uv.x) + ", " + std::to_string(c.uv.y) + " scale " +
                     std::to_string(c.scale));
        app->ResetScene();
        BuildRig();
        camera->clearFlags = CameraClearFlags::Nothing;
        target->Create();
        std::copy(background->data(0).begin(), background->data(0).end(), target->mutableData().begin());
        const Color tint{0.1f, 0.9f, 0.4f, 1.0f};
        AddQuad("Brush", Brush(tint, c.uv, c.scale));
        Step();
        int changedBeyond = 0, blendedWithin = 0, within = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                Vec2 uv{(float(x) + 0.5f) / Size, (float(y) + 0.5f) / Size};
                Vec2 t =
                    Vec2{0.5f, 0.5f} + (uv + Vec2{0.5f - c.uv.x, 0.5f - c.uv.y} - Vec2{0.5f, 0.5f}) / c.scale;
                const float a = brush->Sample(t).a;
                const Color was = background->GetPixel(x, y), got = At(x, y);
                if (a == 0.0f) {
                    changedBeyond += got == was ? 0 : 1;
                } else if (a > 0.1f) {
                    ++within;
                    const Color want{tint.r * a + was.r * (1 - a), tint.g * a + was.g * (1 - a),
                                     tint.b * a + was.b * (1 - a), a + was.a * (1 - a)};
                    blendedWithin += std::fabs(got.g - want.g) <= 1.5f / 255.0f ? 1 : 0;
                }
            }
        EXPECT_EQ(changedBeyond, 0);
        EXPECT_GT(within, 0);
        EXPECT_EQ(blendedWithin, within);
    }
}

// A paint rig redraws its kept canvas and reads it back at each stamp. Far down a course the
// world transforms leave the canvas's corners a hundredth of a pixel off; the redraw must still
// give back the canvas's bytes, or the paint smears a little more at every stamp. A quad placed
// a quarter of a pixel off on purpose is drawn as sampled there.
TEST_F(CompositorTest, ACanvasRedrawnFarFromTheOriginKeepsItsBytesWhileAShiftedOneIsSampled) {
    constexpr int Canvas = 256; // the paint's size
    struct Case {
        const char* name;
        Vec3 rig, turn; // the rig's place and Euler angles (it rides on a rolling ball)
        float shiftPixels;
    } cases[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, 0.0f},
        {"turned at the origin", {0, 0, 0}, {31, 47, 113}, 0.0f},
        {"turned far down a course", {-3.7f, 0.5f, 473.3f}, {-61, 12, 197}, 0.0f},
        {"turned far to a side", {611.9f, -13.1f, 377.7f}, {9, 143, -38}, 0.0f},
        {"a quarter of a pixel off", {0, 0, 0}, {0, 0, 0}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ResetScene();
        target = std::make_shared<RenderTexture>(Canvas, Canvas);
        BuildRig();
        SceneObject* rig = Create("Rig");
        rig->transform().SetPosition(c.rig);
        rig->transform().SetEulerAngles(c.turn);
        camera->transform().SetParent(&rig->transform(), false);
        camera->transform().SetLocalPosition({0, 0, -1});
        std::shared_ptr<Texture> canvas = CompositorNoise(Canvas);
        const std::vector<uint8_t> original = canvas->data(0);
        auto m = std::make_shared<Material>(ShaderKind::Unlit);
        m->SetMainTexture(canvas);
        MeshRenderer* quad = AddQuad("Canvas", m);
        quad->transform().SetParent(&rig->transform(), false);
        quad->transform().SetLocalPosition({c.shiftPixels / Canvas, 0, 0});
        if (c.shiftPixels == 0.0f) {
            for (int redraw = 0; redraw < 4; ++redraw) {
                Step();
                RenderTexture::SetActive(target.get());
                canvas->ReadPixels(0, 0, Canvas, Canvas, 0, 0);
                canvas->Apply(false);
                RenderTexture::SetActive(nullptr);
            }
            EXPECT_TRUE(canvas->data(0) == original);
            continue;
        }
        Step();
        std::shared_ptr<const Texture> reference = CompositorNoise(Canvas);
        int wrong = 0, moved = 0;
        for (int y = 0; y < Canvas; ++y)
            for (int x = 0; x < Canvas; ++x) {
                Vec2 uv{(float(x) + 0.5f - c.shiftPixels) / Canvas, (float(y) + 0.5f) / Canvas};
                const Color want = reference->Sample(uv), got = target->GetPixel(x, y);
                wrong += std::fabs(got.r - want.r) > 1.5f / 255.0f ? 1 : 0;
                moved += got == reference->GetPixel(x, y) ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(moved, 0);
    }
}

// Without a GPU a clearing view is laid down when its target is read; a read must still see
// what the view showed when it was drawn, whatever changed since.
TEST_F(CompositorTest, ATargetReadLaterShowsItsViewAsDrawn) {
    struct Case {
        const char* name;
        // After the frame that drew the picture: what changes; what the target then shows
        // (true: the picture as it was drawn; false: `other`).
        void (*change)(Texture& picture, Material& material, RenderTexture& target,
                       std::shared_ptr<Texture>& held, const std::shared_ptr<Texture>& other);
        bool showsPicture;
        bool drawAgain;
    };
    const Case cases[] = {
        {"the picture changes a texel",
         [](Texture& p, Material&, RenderTexture&, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>&) { p.SetPixel(3, 3, Color::Red()); },
         true, false},
        {"the picture is written whole",
         [](Texture& p, Material&, RenderTexture&, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>&) { p.Fill(Color::Black()); },
         true, false},
        {"the picture's bytes are changed in place",
         [](Texture& p, Material&, RenderTexture&, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>&) { p.mutableData()[0] ^= 0xFF; },
         true, false},
        {"the picture takes pixels from another target",
         [](Texture& p, Material&, RenderTexture&, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>&) {
             RenderTexture other(Size, Size);
             other.Create();
             other.Fill(Color::Blue());
             RenderTexture::SetActive(&other);
             p.ReadPixels(0, 0, 8, 8, 0, 0);
             RenderTexture::SetActive(nullptr);
         },
         true, false},
        {"the material shows another texture and the picture is let go",
         [](Texture&, Material& m, RenderTexture&, std::shared_ptr<Texture>& held,
            const std::shared_ptr<Texture>& other) {
             m.SetMainTexture(other);
             held.reset();
         },
         true, false},
        {"the material shows another texture, drawn again",
         [](Texture&, Material& m, RenderTexture&, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>& other) { m.SetMainTexture(other); },
         false, true},
        {"the target is written whole",
         [](Texture&, Material&, RenderTexture& t, std::shared_ptr<Texture>&,
            const std::shared_ptr<Texture>& other) { t.SetPixels(other->GetPixels()); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->ResetScene();
        target = std::make_shared<RenderTexture>(Size, Size);
        BuildRig();
        std::shared_ptr<Texture> picture = CompositorNoise(Size);
        auto other = std::make_shared<Texture>(Size, Size, false);
        other->Fill({0.2f, 0.4f, 0.6f, 1.0f});
        auto m = std::make_shared<Material>(ShaderKind::Unlit);
        m->SetMainTexture(picture);
        AddQuad("Picture", m);
        const std::vector<uint8_t> drawn = picture->data(0);
        Step();
        Texture& p = *picture;
        c.change(p, *m, *target, picture, other);
        if (c.drawAgain) Step();
        EXPECT_TRUE(target->data(0) == (c.showsPicture ? drawn : other->data(0)));
    }
}
