// Orthographic render-texture cameras drawn on the CPU (the path headless runs and paint rigs use).
#include "support/ExpectColor.h"
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"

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
