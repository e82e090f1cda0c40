// A renderer's own material copy versus the shared one.
#include "support/GameTest.h"

#include "render/MeshRenderer.h"

using namespace engine;

namespace {

// Checks the difference between the material that renderers share and the private copy that
// material() makes. The fixture puts one red Unlit material with queue 2100 on two renderers, so a
// change that leaks from one to the other shows up. The tests follow a copy from its first access
// through edits to its release, and cover a renderer that starts with no material. The last test
// needs no scene and checks Material alone.
class MaterialTest : public GameTest {
protected:
    MaterialTest() {
        shared = std::make_shared<Material>(ShaderKind::Unlit);
        shared->SetColor(Color::Red());
        shared->SetRenderQueue(2100);
        a = AddTo<MeshRenderer>("A");
        b = AddTo<MeshRenderer>("B");
        a->SetSharedMaterial(shared);
        b->SetSharedMaterial(shared);
    }
    std::shared_ptr<Material> shared;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, OwnCopyIsMadeOnceAndChangesOnlyItsRenderer) {
    EXPECT_EQ(a->drawnMaterial(), shared.get());
    // This first material() call makes the copy and switches a over to it, so the shared material
    // has to be checked as the drawn one before it.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own); // the same copy on every later access
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(own->color(), Color::Red()); // a copy: colour and queue carried over
    EXPECT_EQ(own->renderQueue(), 2100);

    own->SetColor(Color::Blue());
    own->SetRenderQueue(3000);
    EXPECT_EQ(shared->color(), Color::Red());
    EXPECT_EQ(shared->renderQueue(), 2100);
    EXPECT_EQ(a->drawnMaterial(), own.get());
    EXPECT_EQ(b->drawnMaterial(), shared.get());
    EXPECT_NE(b->material(), own); // each renderer gets its own
}

TEST_F(MaterialTest, CopyGoesWithItsRendererOrANewSharedMaterial) {
    // Held weakly on purpose: a shared_ptr here would itself keep the copy alive, and expired()
    // could not become true.
    std::weak_ptr<Material> own = a->material();
    a->SetSharedMaterial(std::make_shared<Material>());
    EXPECT_TRUE(own.expired());
    EXPECT_FALSE(a->hasOwnMaterial());

    std::weak_ptr<Material> ofB = b->material();
    scene().Destroy(&b->sceneObject());
    // The object's memory goes with a frame, so the copy is checked only after this step.
    Step();
    EXPECT_TRUE(ofB.expired());
    EXPECT_FALSE(shared->color() == Color::White()); // the shared one is untouched
}

TEST_F(MaterialTest, RendererWithoutMaterialGetsADefaultCopy) {
    auto* r = AddTo<MeshRenderer>("Bare");
    EXPECT_EQ(r->drawnMaterial(), nullptr);
    auto own = r->material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->color(), Color::White());
    EXPECT_EQ(r->drawnMaterial(), own.get());
}

TEST(MaterialProperties, IdsAreStableAndDefaultsHold) {
    EXPECT_EQ(Material::PropertyToID("_Color"), Material::ColorId);
    EXPECT_EQ(Material::PropertyToID("_MainTex"), Material::MainTexId);
    EXPECT_EQ(Material::PropertyName(Material::ScaleId), "_Scale");
    EXPECT_NE(Material::PropertyToID("_Tint"), Material::ColorId);

    Material m(ShaderKind::UnlitTransparent);
    EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(Material(ShaderKind::Lit).renderQueue(), RenderQueue::Geometry);
    EXPECT_EQ(m.mainTextureScale(), Vec2(1, 1));
    m.SetTextureOffset("_MainTex", {0.25f, -0.25f});
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.25f, -0.25f));
    // Asked before SetFloat, while the property is still unset. The value is then written by name
    // and read by id, so both must reach the same entry.
    EXPECT_FALSE(m.HasFloat(Material::ScaleId));
    m.SetFloat("_Scale", 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat(Material::ScaleId), 0.5f);
}

} // namespace
