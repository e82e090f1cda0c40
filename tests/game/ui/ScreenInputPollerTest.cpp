/*
 * Checks how a poller turns pointer events into flags, a position and a normalised movement that a
 * game reads by polling. The handlers are either called directly with hand-made events or reached
 * by a simulated finger through the event system. What they record lasts until ClearInput, which
 * the tests call themselves to mark the start of a new step; only the dragging state outlives it.
 * Movement is divided by half the poller's rectangle, so the fixture builds a full-screen one and
 * calls Initialize before a test begins.
 */
#include "Views/Ui/ScreenInputPoller.h"
#include "engine/ui/UiTestKit.h"

using namespace engine;
using game::ScreenInputPoller;

class ScreenInputPollerTest : public GameTest {
protected:
    // A poller over the whole unscaled 1080 x 1920 canvas.
    ScreenInputPollerTest() {
        Canvas* canvas = uitest::MakeCanvas(scene());
        poller = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Poller", uitest::FullScreen())
                     ->AddComponent<ScreenInputPoller>();
        poller->Initialize();
    }
    static PointerEventData Event(Vec2 delta, Vec2 position = {}) {
        PointerEventData e;
        e.delta = delta;
        e.position = position;
        return e;
    }
    // The tests fill this by position, so the order of the fields must stay that of the list in
    // Read(). For example {true, true, false, true, false, true, false} means beginDrag, drag,
    // dragging and down.
    struct Flags {
        bool beginDrag, drag, endDrag, dragging, click, down, up;
        bool operator==(const Flags& o) const {
            return beginDrag == o.beginDrag && drag == o.drag && endDrag == o.endDrag &&
                   dragging == o.dragging && click == o.click && down == o.down && up == o.up;
        }
    };
    Flags Read() const {
        return {poller->beginDrag(),    poller->drag(),        poller->endDrag(),  poller->dragging(),
                poller->pointerClick(), poller->pointerDown(), poller->pointerUp()};
    }

    ScreenInputPoller* poller = nullptr;
};

TEST_F(ScreenInputPollerTest, DragMovementIsNormalisedToHalfTheRectangleAndClampedPerEvent) {
    ASSERT_EQ(poller->rect().width, 1080.0f);
    struct Case {
        Vec2 delta;
        Vec2 normalized;
    };
    // Half the rectangle is 540 by 960: 270 / 540 gives 0.5 and -480 / 960 gives -0.5, while 5000
    // goes past 1 on both axes and is cut.
    const Case cases[] = {
        {{270, 0}, {0.5f, 0}}, {{-1080, 0}, {-1, 0}}, // -2 clamped
        {{0, 960}, {0, 1}},    {{0, -480}, {0, -0.5f}}, {{5000, -5000}, {1, -1}},
    };
    for (const Case& c : cases) {
        // Movements add up until cleared; without this the second case would read 0.5 - 1 = -0.5.
        poller->ClearInput();
        PointerEventData e = Event(c.delta);
        poller->OnDrag(e);
        EXPECT_FLOAT_EQ(poller->normalizedDelta().x, c.normalized.x) << c.delta.x << ", " << c.delta.y;
        EXPECT_FLOAT_EQ(poller->normalizedDelta().y, c.normalized.y) << c.delta.x << ", " << c.delta.y;
    }
    // Within one step the clamped movements add up, and the sum is not clamped.
    poller->ClearInput();
    PointerEventData e = Event({324, 0}); // 0.6 each
    poller->OnDrag(e);
    poller->OnDrag(e);
    EXPECT_NEAR(poller->normalizedDelta().x, 1.2f, 1e-5f);
}

TEST_F(ScreenInputPollerTest, PerStepFlagsClearWhileDraggingCarriesOver) {
    PointerEventData e = Event({10, 0}, {300, 400});
    poller->OnPointerDown(e);
    poller->OnBeginDrag(e);
    poller->OnDrag(e);
    EXPECT_EQ(Read(), (Flags{true, true, false, true, false, true, false}));
    EXPECT_EQ(poller->screenPosition(), (Vec2{300, 400}));
    poller->ClearInput();
    // A step without events: nothing but the drag state.
    EXPECT_EQ(Read(), (Flags{false, false, false, true, false, false, false}));
    EXPECT_EQ(poller->normalizedDelta(), (Vec2{0, 0}));
    EXPECT_EQ(poller->screenPosition(), (Vec2{0, 0}));
    // An end and a new begin in one step leave all three set.
    poller->OnEndDrag(e);
    // The begin comes after the end, so dragging is true again although endDrag is set too.
    poller->OnBeginDrag(e);
    EXPECT_EQ(Read(), (Flags{true, false, true, true, false, false, false}));
    poller->ClearInput();
    // Dragging is still true after the clear; this call is what turns it off.
    poller->OnEndDrag(e);
    poller->OnPointerUp(e);
    poller->OnPointerClick(e);
    EXPECT_EQ(Read(), (Flags{false, false, true, false, true, false, true}));
}

TEST_F(ScreenInputPollerTest, AFingerDraggedThroughTheEventSystemFillsThePoller) {
    uitest::Press(0, {540, 960});
    Step();
    EXPECT_TRUE(poller->pointerDown());
    EXPECT_EQ(poller->screenPosition(), (Vec2{540, 960}));
    // Drops the down flag of the press frame, which the comparison below expects to be false.
    poller->ClearInput();
    // 270 / 540 gives 0.5 and -96 / 960 gives -0.1.
    uitest::Move(0, {540 + 270, 960 - 96});
    Step();
    EXPECT_EQ(Read(), (Flags{true, true, false, true, false, false, false}));
    EXPECT_FLOAT_EQ(poller->normalizedDelta().x, 0.5f);
    EXPECT_FLOAT_EQ(poller->normalizedDelta().y, -0.1f);
    poller->ClearInput();
    Step(); // held still
    EXPECT_EQ(Read(), (Flags{false, false, false, true, false, false, false}));
    EXPECT_EQ(poller->screenPosition(), (Vec2{0, 0}));
    uitest::Release(0);
    Step();
    EXPECT_TRUE(poller->endDrag());
    EXPECT_TRUE(poller->pointerUp());
    EXPECT_FALSE(poller->dragging());
}

TEST_F(ScreenInputPollerTest, OnAScaledCanvasTheDivisorIsTheRectangleInCanvasUnits) {
    // The poller's parent is the canvas, so the fixture's canvas and poller go together; the
    // pointer is set anew before its next use.
    scene().Destroy(&poller->transform().parent()->sceneObject());
    Step();
    Canvas* canvas = uitest::MakeCanvas(scene(), {540, 960}); // two pixels per unit
    poller = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Poller", uitest::FullScreen())
                 ->AddComponent<ScreenInputPoller>();
    poller->Initialize();
    EXPECT_EQ(poller->rect().width, 540.0f);
    // Half of 540 units is 270, and 135 / 270 gives 0.5. Dividing by half the screen's 1080 pixels
    // would give 0.25.
    PointerEventData e = Event({135, 0});
    poller->OnDrag(e);
    EXPECT_FLOAT_EQ(poller->normalizedDelta().x, 0.5f);
}
