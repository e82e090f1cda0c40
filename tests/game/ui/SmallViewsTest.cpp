/*
 * Checks small views that get their references from a scene template: a fade, a button, a text and
 * an invisible raycast target. The fixture instantiates the template and the tests find the
 * components under its root by type. Fades run as routines, so those tests start one and then step
 * time past its end. The last test builds the views bare, without their references, to see that
 * they report it and keep working as no-ops.
 */
#include "Views/Ui/ButtonView.h"
#include "Views/Ui/FadeView.h"
#include "Views/Ui/RaycastTarget2D.h"
#include "Views/Ui/TextView.h"
#include "core/Scene.h"
#include "engine/ui/UiTestKit.h"
#include "ui/UiSystem.h"

using namespace engine;

// Scene-configured views, loaded as a scene would: content/Ui/SmallViews.json.
class SmallViewsTest : public GameTest {
protected:
    SmallViewsTest() { root = Instantiate("Ui/SmallViews"); }
    template <class T> T* Find() { return root->GetComponentInChildren<T>(true); }
    SceneObject* root = nullptr;
};

TEST_F(SmallViewsTest, FadingInEndsAtOneExactlyAndShowsThePanel) {
    ASSERT_NE(root, nullptr);
    auto* fade = Find<game::FadeView>();
    auto* group = Find<CanvasGroup>();
    SceneObject& panel = group->sceneObject();
    // Hidden and partly transparent at the start, so that both the showing and the change of alpha
    // can be seen.
    panel.SetActive(false);
    group->alpha = 0.2f;
    // StartRoutine runs the fade up to its first wait, so the panel is already active before any
    // step.
    fade->StartRoutine(fade->CoFade(true, 0.5f));
    EXPECT_TRUE(panel.activeSelf()); // shown at the first step
    EXPECT_NEAR(group->alpha, 0.2f, 0.03f);
    StepSeconds(0.25f);
    // The fade starts from the present alpha, not from 0: half of the remaining 0.8 gives 0.2 +
    // 0.4 = 0.6.
    EXPECT_NEAR(group->alpha, 0.2f + 0.8f * 0.5f, 0.04f); // linear in time
    // 0.25 + 0.35 = 0.6 s is past the 0.5 s fade, so the end value can be compared exactly.
    StepSeconds(0.35f);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(SmallViewsTest, FadingOutShowsFirstThenEndsAtZeroAndHides) {
    auto* fade = Find<game::FadeView>();
    auto* group = Find<CanvasGroup>();
    SceneObject& panel = group->sceneObject();
    // Starts hidden, so an active panel after StartRoutine shows that fading out also turns it on
    // first.
    panel.SetActive(false);
    group->alpha = 1.5f; // clamped to 1 at the start
    fade->StartRoutine(fade->CoFade(false, 0.5f));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_NEAR(group->alpha, 1.0f, 0.03f);
    StepSeconds(0.6f);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(SmallViewsTest, AClickReachesTheLatestCallback) {
    auto* view = Find<game::ButtonView>();
    Rect r = view->GetComponent<RectTransform>()->screenRect();
    auto tap = [&] {
        uitest::Press(0, r.center());
        Step();
        uitest::Release(0);
        Step();
    };
    tap(); // no callback yet: nothing happens
    int first = 0, second = 0;
    view->Initialize([&first] { ++first; });
    tap();
    // Replaces the first callback rather than adding to it: `first` stays at 1 after the next tap.
    view->Initialize([&second] { ++second; });
    tap();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(SmallViewsTest, TextViewReplacesTheText) {
    auto* view = Find<game::TextView>();
    view->SetMessage("Level 3");
    Text* text = nullptr;
    for (Text* t : root->GetComponentsInChildren<Text>(true))
        if (t->text() == "Level 3") text = t;
    EXPECT_NE(text, nullptr);
}

TEST_F(SmallViewsTest, ARaycastTarget2DCatchesWithinItsCircleAndDrawsNothing) {
    auto* target = Find<game::RaycastTarget2D>();
    ASSERT_NE(target, nullptr);
    Vec2 centre = target->GetComponent<RectTransform>()->screenPivot();
    const float radius = target->GetComponent<CircleCollider2D>()->radius;
    // 0.9 of the radius along one axis is inside the circle; along both axes the distance is 0.9 ×
    // √2 ≈ 1.27 radii, outside it.
    EXPECT_TRUE(target->Raycast(centre + Vec2{radius * 0.9f, 0}, nullptr));
    // Inside its square rectangle, outside the circle.
    EXPECT_FALSE(target->Raycast(centre + Vec2{radius * 0.9f, radius * 0.9f}, nullptr));
    target->SetCollider(nullptr); // without a collider: the rectangle
    EXPECT_TRUE(target->Raycast(centre + Vec2{radius * 0.9f, radius * 0.9f}, nullptr));

    const UiDrawData& d = scene().System<UiSystem>().BuildDrawData();
    // The count is copied out before the draw data is built again. An equal count with the target
    // disabled means that it added no quads.
    const size_t with = d.quadCount();
    target->SetEnabled(false);
    EXPECT_EQ(scene().System<UiSystem>().BuildDrawData().quadCount(), with);
}

TEST_F(SmallViewsTest, ViewsMissingWhatTheSceneShouldSetSayWhich) {
    SceneObject* o = Create("Bare");
    // Kept inactive while the views are added, so that they wake together, with their references
    // still unset, at SetActive(true).
    o->SetActive(false);
    o->AddComponent<game::FadeView>();
    o->AddComponent<game::TextView>();
    o->AddComponent<game::ButtonView>();
    o->SetActive(true);
    EXPECT_TRUE(log.Contains("[FadeView] Bare: _root is not set"));
    EXPECT_TRUE(log.Contains("[FadeView] Bare: _canvasGroup is not set"));
    EXPECT_TRUE(log.Contains("[TextView] Bare: _text is not set"));
    EXPECT_TRUE(log.Contains("[ButtonView] Bare: _button is not set"));
    // They go on doing nothing.
    auto* fade = o->GetComponent<game::FadeView>();
    fade->StartRoutine(fade->CoFade(true, 0.1f));
    o->GetComponent<game::TextView>()->SetMessage("x");
    o->GetComponent<game::ButtonView>()->OnClick();
    StepSeconds(0.2f);
    // Two messages from the fade and one each from the text and the button; the calls above added
    // none.
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 4u);
}
