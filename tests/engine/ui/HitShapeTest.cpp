#include "core/Screen.h"
#include "engine/ui/UiTestKit.h"
#include "ui/Collider2D.h"

using namespace engine;

class HitShapeTest : public GameTest {
protected:
    // A 200 x 200 element centred at (540, 960) on an unscaled canvas.
    SceneObject* Element() {
        Canvas* canvas = uitest::MakeCanvas(scene());
        return uitest::MakeElement(scene(), &canvas->sceneObject(), "Shape",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    }
};

TEST_F(HitShapeTest, ShapesContainWhatTheyOutlineAndNotTheRestOfTheirRectangle) {
    SceneObject* o = Element();
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->radius = 100;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {200, 60};
    box->offset = {0, 50};
    auto* poly = o->AddComponent<PolygonCollider2D>();
    // An L: the left column and the bottom row of a 200 x 200 square, concave at top right.
    poly->points = {{-100, -100}, {100, -100}, {100, -40}, {-40, -40}, {-40, 100}, {-100, 100}};
    struct Case {
        Collider2D* shape;
        Vec2 point;
        bool inside;
    };
    const Vec2 c{540, 960};
    const Case cases[] = {
        {circle, c, true},
        {circle, c + Vec2{99, 0}, true},
        {circle, c + Vec2{90, 90}, false}, // inside the rectangle, outside the circle
        {box, c + Vec2{0, 50}, true},
        {box, c + Vec2{99, 79}, true},
        {box, c, false}, // offset upwards: the centre is below it
        {poly, c + Vec2{-70, 80}, true},
        {poly, c + Vec2{80, -70}, true},
        {poly, c + Vec2{50, 50}, false}, // the notch of the L
        {poly, c + Vec2{-120, 0}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.shape->OverlapPoint(k.point), k.inside) << k.point.x << ", " << k.point.y;
}

TEST_F(HitShapeTest, ShapesAreInCanvasUnitsAndScaleWithTheCanvas) {
    SceneObject* o = Element();
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->radius = 100;
    Screen::SetSize(540, 960); // half scale: the circle is 50 pixels across the centre
    EXPECT_TRUE(circle->OverlapPoint({270 + 45, 480}));
    EXPECT_FALSE(circle->OverlapPoint({270 + 60, 480}));
}
