/*
 * Checks an input recorder that queues a record for each pointer event it handles, from Initialize
 * until ManualLateUpdateForClearInputs empties the queue. A record keeps the event's type and
 * positions, its movement as a share of the screen, and what a ray from the given camera hit. The
 * fixture sets up a camera, a wall in front of it and a full-screen input, but leaves Initialize
 * to the tests, because one of them needs the state before it. The remaining tests cover the marks
 * that show a drag on screen and the functions that test an event's type.
 */
#include "Views/Ui/ScreenInput.h"
#include "engine/ui/UiTestKit.h"
#include "physics/BoxCollider.h"

using namespace engine;
using game::EventType;
using game::EventTypeExtension;
using game::ScreenInput;

class ScreenInputTest : public GameTest {
protected:
    // The box is 2 deep and centred at z = 10, so its near face is at z = 9, the depth the ray
    // test expects.
    ScreenInputTest() {
        camera = Create("Camera")->AddComponent<Camera>();
        SceneObject* wall = Create("Wall");
        wall->transform().SetPosition({0, 0, 10});
        wall->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        canvas = uitest::MakeCanvas(scene());
        SceneObject* o = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Input", uitest::FullScreen());
        input = o->AddComponent<ScreenInput>();
    }
    static PointerEventData Event(Vec2 delta, Vec2 position = {}, Vec2 press = {}) {
        PointerEventData e;
        e.delta = delta;
        e.position = position;
        e.pressPosition = press;
        return e;
    }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    ScreenInput* input = nullptr;
};

TEST_F(ScreenInputTest, EventsBeforeInitializeAreDropped) {
    PointerEventData e = Event({1, 1});
    // The same event is sent before and after Initialize, so that call alone makes the difference.
    input->OnPointerDown(e);
    input->OnDrag(e);
    EXPECT_FALSE(input->hasInput());
    input->Initialize(camera);
    input->OnPointerDown(e);
    EXPECT_TRUE(input->hasInput());
}

TEST_F(ScreenInputTest, RecordsKeepArrivalOrderAndTheFirstIsTheLatestLevelInput) {
    input->Initialize(camera);
    // With nothing queued this gives a blank record instead of failing, so callers may ask without
    // checking hasInput() first.
    ScreenInput::Data empty = input->latestLevelInput();
    EXPECT_EQ(empty.eventType, EventType::None);
    EXPECT_FALSE(empty.hit);
    EXPECT_EQ(empty.position, (Vec2{0, 0}));
    EXPECT_EQ(empty.raycastHit.collider, nullptr);

    PointerEventData a = Event({0, 0}, {100, 200}, {100, 200});
    // A consistent drag: the press at (100, 200) plus the delta (540, -96) is the position (640,
    // 104).
    PointerEventData b = Event({540, -96}, {640, 104}, {100, 200});
    input->OnPointerDown(a);
    input->OnBeginDrag(b);
    input->OnDrag(b);
    input->OnPointerUp(b);
    const auto& all = input->allInputsSincePrevManualUpdate();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].eventType, EventType::PointerDown);
    EXPECT_EQ(all[1].eventType, EventType::BeginDrag);
    EXPECT_EQ(all[2].eventType, EventType::Drag);
    EXPECT_EQ(all[3].eventType, EventType::PointerUp);
    EXPECT_TRUE(all[0].isPointerDown());
    EXPECT_TRUE(all[3].isPointerUp());
    // The pointer-up arrived last, yet the oldest record still queued is the one returned.
    EXPECT_EQ(input->latestLevelInput().eventType, EventType::PointerDown);
    // The full width counts 0.5: 540 of 1080 is 0.25; the height likewise.
    EXPECT_FLOAT_EQ(all[2].normalizedDeltaFromPrevFrame.x, 0.25f);
    // -96 / 1920 is -0.05, and half of that is -0.025.
    EXPECT_FLOAT_EQ(all[2].normalizedDeltaFromPrevFrame.y, -0.025f);
    EXPECT_EQ(all[2].deltaFromPrevFrame, (Vec2{540, -96}));
    EXPECT_EQ(all[2].position, (Vec2{640, 104}));
    EXPECT_EQ(all[2].clickedPosition, (Vec2{100, 200}));
    input->ManualLateUpdateForClearInputs();
    EXPECT_FALSE(input->hasInput());
    EXPECT_EQ(input->latestLevelInput().eventType, EventType::None);
}

TEST_F(ScreenInputTest, TheRayGoesThroughThePrimaryPointerNotTheEventPosition) {
    input->Initialize(camera);
    PointerEventData e = Event({}, {0, 0}); // a corner: the ray through it would miss
    // The pointer changes between the two handlers while the event stays the same. The first
    // record still holds its hit when read at the end, so the ray belongs to the moment of the
    // event and not to the moment of reading.
    Input::SetPointer({540, 960}, true);    // the screen's centre looks at the wall
    input->OnPointerDown(e);
    Input::SetPointer({10, 10}, true);
    input->OnPointerUp(e);
    const auto& all = input->allInputsSincePrevManualUpdate();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].hit);
    ASSERT_NE(all[0].raycastHit.collider, nullptr);
    EXPECT_NEAR(all[0].raycastHit.point.z, 9.0f, 1e-3f);
    EXPECT_FALSE(all[1].hit);
    // A miss leaves the hit data blank, with a null collider and zero distance, so `hit` has to be
    // checked before the collider is used.
    EXPECT_EQ(all[1].raycastHit.collider, nullptr);
    EXPECT_EQ(all[1].raycastHit.distance, 0.0f);
}

TEST_F(ScreenInputTest, QueuedThroughTheEventSystemInOrder) {
    input->Initialize(camera);
    // Nothing clears the queue between the steps, so it gathers the whole gesture over three
    // frames.
    uitest::Press(0, {540, 960});
    Step();
    uitest::Move(0, {540 + 108, 960});
    Step();
    uitest::Release(0);
    Step();
    std::vector<EventType> types;
    for (const auto& d : input->allInputsSincePrevManualUpdate())
        types.push_back(d.eventType);
    // The release alone adds three records, with the click before the end of the drag. The click
    // comes even though the finger moved 108 pixels.
    EXPECT_EQ(types,
              (std::vector<EventType>{EventType::PointerDown, EventType::BeginDrag, EventType::Drag,
                                      EventType::PointerUp, EventType::PointerClick, EventType::EndDrag}));
    // Record 2 is the drag: 108 / 1080 is 0.1, and half of that is 0.05.
    EXPECT_FLOAT_EQ(input->allInputsSincePrevManualUpdate()[2].normalizedDeltaFromPrevFrame.x, 0.05f);
}

TEST_F(ScreenInputTest, DebugMarksFollowTheDragOnlyWhenEnabledAndBothSet) {
    // Scenes set the marks; these templates hold the three configurations.
    Resources::SetContentRoot(ROLLPAINT_TEST_DATA_DIR "/../game/ui/data");
    struct Case {
        const char* path;
        bool shown;
    };
    for (Case c : {Case{"MarksShown", true}, Case{"MarksOff", false}, Case{"OneMarkMissing", false}}) {
        SceneObject* root = Instantiate(c.path);
        ASSERT_NE(root, nullptr) << c.path;
        auto* marked = root->GetComponentInChildren<ScreenInput>();
        SceneObject* begin = &root->transform().GetChild(1)->sceneObject();
        // The marks are found by their place under the root: child 1 is the begin mark and child 2
        // the drag mark. A root with fewer than three children has no drag mark, and the null
        // pointer then selects the expectations for a lone mark.
        SceneObject* drag =
            root->transform().childCount() > 2 ? &root->transform().GetChild(2)->sceneObject() : nullptr;
        marked->Initialize(camera);
        // Initialize hides both marks when both are set, and leaves a lone one as it was.
        EXPECT_EQ(begin->activeSelf(), drag == nullptr) << c.path;
        // The press and the current position differ, so the checks below can tell which mark
        // follows which: the begin mark goes to the press, the drag mark to the pointer.
        PointerEventData e = Event({10, 0}, {300, 500}, {200, 400});
        marked->OnBeginDrag(e);
        marked->OnDrag(e);
        if (c.shown) {
            ASSERT_TRUE(drag);
            EXPECT_TRUE(begin->activeSelf());
            EXPECT_TRUE(drag->activeSelf());
            EXPECT_EQ(begin->GetComponent<RectTransform>()->screenPivot(), (Vec2{200, 400}));
            EXPECT_EQ(drag->GetComponent<RectTransform>()->screenPivot(), (Vec2{300, 500}));
            marked->OnEndDrag(e);
            EXPECT_FALSE(begin->activeSelf());
            EXPECT_FALSE(drag->activeSelf());
        } else {
            EXPECT_EQ(begin->activeSelf(), drag == nullptr) << c.path; // neither shown nor moved
            // The event's positions are far from zero, so a mark that had been moved would show
            // here.
            EXPECT_EQ(begin->GetComponent<RectTransform>()->anchoredPosition, (Vec2{0, 0})) << c.path;
            if (drag) {
                EXPECT_FALSE(drag->activeSelf()) << c.path;
            }
        }
        scene().Destroy(root);
    }
}

TEST_F(ScreenInputTest, EachEventTypeHasItsOwnTest) {
    using Test = bool (*)(EventType);
    // Entry t has to be the test for enum value t + 1, so this list follows the enum's order.
    // IsBeginDrag, at t = 0, must accept 1 and refuse 0 and 2 to 6.
    const Test tests[] = {EventTypeExtension::IsBeginDrag,   EventTypeExtension::IsDrag,
                          EventTypeExtension::IsEndDrag,     EventTypeExtension::IsPointerClick,
                          EventTypeExtension::IsPointerDown, EventTypeExtension::IsPointerUp};
    for (int t = 0; t < 6; ++t)
        for (int v = 0; v <= 6; ++v)
            EXPECT_EQ(tests[t](static_cast<EventType>(v)), v == t + 1) << "test " << t << " value " << v;
}
