/*
 * Builds small canvases and reads the UI's draw data back, to check how group alphas multiply, how
 * canvases are sorted and batched, and how a fade drives a group. Draw data is a flat list of
 * quads with four vertices each, so quad n starts at vertex 4n. It is built from the scene's state
 * at the time of the call, so tests change the scene first and draw afterwards.
 */
#include "ui/CanvasGroup.h"
#include "core/Scene.h"
#include "engine/ui/UiTestKit.h"
#include "tween/FadeTween.h"
#include "ui/Text.h"
#include "ui/UiSystem.h"

using namespace engine;
using uitest::Layout;

class CanvasGroupTest : public GameTest {
protected:
    // A 100 by 100 box with its lower corner at (x, y) of the parent.
    static Layout Box(float x, float y) { return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {100, 100}}; }
    const UiDrawData& Draw() { return scene().System<UiSystem>().BuildDrawData(); }
};

TEST_F(CanvasGroupTest, ChildrenDrawWithTheProductOfTheGroupsAboveThem) {
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* outer = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Outer", Box(0, 0));
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = uitest::MakeTarget(scene(), outer, "Inner", Box(200, 0));
    inner->AddComponent<CanvasGroup>()->alpha = 0.4f;
    inner->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
    const UiDrawData& d = Draw();
    ASSERT_EQ(d.quadCount(), 2u);
    EXPECT_FLOAT_EQ(d.vertices()[0].color.a, 0.5f);               // the outer image, under its own group
    EXPECT_FLOAT_EQ(d.vertices()[4].color.a, 0.5f * 0.4f * 0.5f); // and the inner one under both
    // Covers the groups alone, 0.5 * 0.4 = 0.2, without the image's own 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*inner), 0.2f);
    EXPECT_EQ(d.vertices()[4].position, (Vec2{200, 0}));
    EXPECT_EQ(d.vertices()[6].position, (Vec2{300, 100}));

    // A group at zero hides its subtree from drawing.
    outer->GetComponent<CanvasGroup>()->alpha = 0.0f;
    // A hidden subtree yields no quads at all, rather than transparent ones.
    EXPECT_EQ(Draw().quadCount(), 0u);
}

TEST_F(CanvasGroupTest, CanvasesDrawInSortingOrderAndTexturesBatchWhileTheyRepeat) {
    Canvas* front = uitest::MakeCanvas(scene());
    // The front canvas is made first, so the order of creation cannot pass for the sorting order.
    front->sortingOrder = 1;
    Canvas* back = uitest::MakeCanvas(scene());
    uitest::MakeTarget(scene(), &front->sceneObject(), "Front", Box(500, 0));
    uitest::MakeTarget(scene(), &back->sceneObject(), "Back1", Box(0, 0));
    uitest::MakeTarget(scene(), &back->sceneObject(), "Back2", Box(100, 0));
    SceneObject* label = uitest::MakeElement(scene(), &back->sceneObject(), "Label", Box(200, 0));
    // Two letters make two quads, drawn with a different texture from the images.
    label->AddComponent<Text>()->SetText("ab");
    const UiDrawData& d = Draw();
    ASSERT_EQ(d.batches().size(), 3u); // back's two images, the text, front's image
    EXPECT_EQ(d.batches()[0].quadCount, 2u);
    EXPECT_EQ(d.batches()[1].quadCount, 2u);
    EXPECT_NE(d.batches()[0].texture, d.batches()[1].texture);
    // Same texture as the first batch, yet a batch of its own: the text lies between, and merging
    // them would change the drawing order.
    EXPECT_EQ(d.batches()[2].texture, d.batches()[0].texture);
    // Four quads come before this batch, so its first vertex is number 16.
    EXPECT_EQ(d.vertices()[d.batches()[2].firstQuad * 4].position, (Vec2{500, 0}));
    ASSERT_NE(d.batches()[0].texture, nullptr); // untextured images draw with white
}

TEST_F(CanvasGroupTest, FadeTweenMovesTheGroupAlphaAndEndsWithTheGroup) {
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* panel = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Panel", Box(0, 0));
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0.2f;
    TweenHandle h = FadeTween::Fade(*group, 1.0f, 0.5f);
    StepSeconds(0.25f);
    // Halfway through, the alpha is just bounded and not pinned to a value, so the test does not
    // depend on the easing.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 1.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(h.IsActive());

    TweenHandle out = FadeTween::Fade(*group, 0.0f, 1.0f);
    Step();
    // The target goes away in mid-fade; the tween must end by itself.
    scene().Destroy(panel);
    Step(3);
    EXPECT_FALSE(out.IsActive());
}
