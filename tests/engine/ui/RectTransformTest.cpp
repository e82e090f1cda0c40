#include "core/Screen.h"
#include "engine/ui/UiTestKit.h"

using namespace engine;
using uitest::Layout;

class RectTransformTest : public GameTest {};

TEST_F(RectTransformTest, CanvasScalesByWidthHeightOrTheirLogarithmicBlend) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // With a match of 0.5 the scale is the geometric mean of the two ratios: 1280 / 1080 is 1.185
    // and 720 / 1920 is 0.375, their product is 0.444 and its root is 0.6667.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},   {540, 960, 0.5f, 0.5f}, {2160, 1920, 0.0f, 2.0f}, // width only
        {2160, 1920, 1.0f, 1.0f},                                                     // height only
        {2160, 960, 0.5f, 1.0f},    // 2 and 0.5 blend to 1 in log space, not 1.25
        {1280, 720, 0.5f, 0.6667f}, // a landscape screen for a portrait reference
    };
    Canvas* canvas = uitest::MakeCanvas(scene());
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas rectangle is the screen divided by the scale, so multiplying back must give
        // the pixels. At 540 x 960 the scale is 0.5 and the rectangle stays 1080 x 1920.
        Rect r = canvas->rect();
        EXPECT_NEAR(r.width * canvas->scaleFactor(), static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(r.height * canvas->scaleFactor(), static_cast<float>(c.h), 0.01f);
    }
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* what;
        Layout layout;
        Rect expected; // canvas units on a 1080 x 1920 canvas
    };
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor plus the
    // position. In the inset case the width is 1080 - 100 = 980 around a centre of 540, so x is
    // 50.
    const Case cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {440, 910, 200, 100}},
        {"top-left corner, pivot top-left, inset",
         {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}},
         {20, 1920 - 30 - 120, 300, 120}},
        {"bottom-right, pivot bottom-right",
         {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}},
         {1080 - 10 - 100, 10, 100, 50}},
        {"stretched, inset by sizeDelta",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
         {50, 100, 980, 1720}},
        {"stretched across the top band",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 200}},
         {0, 1920 - 40 - 200, 1080, 200}},
        {"pivot off-centre moves the box about the anchor",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {400, 400}},
         {540 - 100, 960 - 300, 400, 400}},
    };
    Canvas* canvas = uitest::MakeCanvas(scene());
    for (const Case& c : cases) {
        SceneObject* o = uitest::MakeElement(scene(), &canvas->sceneObject(), c.what, c.layout);
        Rect r = o->GetComponent<RectTransform>()->canvasRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
        // rect() is the same box relative to the pivot.
        Rect local = o->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(local.x, -c.layout.pivot.x * c.expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(local.y, -c.layout.pivot.y * c.expected.height, 1e-3f) << c.what;
    }
}

TEST_F(RectTransformTest, ChildrenAnchorInTheirParentAndScaleToTheScreen) {
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* panel =
        uitest::MakeElement(scene(), &canvas->sceneObject(), "Panel",
                            {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {600, 400}});
    // The child fills its parent's right half.
    SceneObject* half =
        uitest::MakeElement(scene(), panel, "Half", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // The panel's centre is at (640, 960), so it spans 340 to 940 across and 760 to 1160 up. The
    // child's anchors run from the middle to the right edge, 640 to 940, over the full height.
    Rect r = half->GetComponent<RectTransform>()->canvasRect();
    EXPECT_NEAR(r.x, 640.0f, 1e-3f);
    EXPECT_NEAR(r.y, 760.0f, 1e-3f);
    EXPECT_NEAR(r.width, 300.0f, 1e-3f);
    EXPECT_NEAR(r.height, 400.0f, 1e-3f);

    // Half the screen: the same layout at half the pixels, and the poller-style local rect
    // keeps its canvas units.
    Screen::SetSize(540, 960);
    Rect s = half->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(s.x, 320.0f, 1e-3f);
    EXPECT_NEAR(s.width, 150.0f, 1e-3f);
    EXPECT_NEAR(half->GetComponent<RectTransform>()->rect().width, 300.0f, 1e-3f);

    // Placing by a screen point moves the pivot there.
    auto* pr = panel->GetComponent<RectTransform>();
    // The screen is still at half scale here, so this pixel position is (200, 400) in canvas
    // units. Reading it back in pixels checks both directions of the conversion.
    pr->SetScreenPivot({100, 200});
    EXPECT_NEAR(pr->screenPivot().x, 100.0f, 1e-3f);
    EXPECT_NEAR(pr->screenPivot().y, 200.0f, 1e-3f);
}
