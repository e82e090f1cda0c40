/*
 * Feeds touches to the UI and checks which objects get pointer events and in what order. Press,
 * Move and Release set the input, and the next Step handles it, so each change that must be seen
 * on its own needs its own Step. Recorders write to one list shared through the fixture, so
 * comparing the whole list checks the order across objects as well as missing or extra events.
 * Watcher looks in from the raycast, which runs before that frame's press or release is handled.
 */
#include "core/Scene.h"
#include "engine/ui/UiTestKit.h"
#include "support/AllocationCounter.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/UiSystem.h"

#include <string>
#include <vector>

using namespace engine;
using uitest::Layout;

namespace {

// Writes every event it gets, in order, as "<name>:<kind>".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // Must be set before the first event, since Add writes through it unchecked; the fixture's
    // Target does so.
    std::vector<std::string>* log = nullptr;
    // Grows by one with each "drag" entry, so deltas can be matched to events.
    std::vector<Vec2> dragDeltas;
    void Add(const char* kind) { log->push_back(name() + ":" + kind); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData& e) override {
        Add("drag");
        dragDeltas.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
};

// Only takes drags, like a scrolling list.
struct DragOnly : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(PointerEventData&) override { log->push_back("list:begin"); }
    void OnDrag(PointerEventData&) override { log->push_back("list:drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back("list:end"); }
};

// Counts drags without allocating.
struct DragCounter : Component, IDragHandler {
    int drags = 0;
    void OnDrag(PointerEventData&) override { ++drags; }
};

// A raycaster that only watches: what each pointer looked like when it was asked.
struct Watcher : Component, IRaycaster {
    struct Seen {
        int pointer;
        bool eligible;
        Vec2 position;
    };
    std::vector<Seen> seen;
    const Camera* eventCamera() const override { return nullptr; }
    // Adds no result, so watching does not change what a pointer hits.
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>&) override {
        // Copies the fields, because the event data goes on changing as the frame is handled.
        seen.push_back({e.pointerId, e.eligibleForClick, e.position});
    }
    // Registration follows enabling and disabling, so the UI system does not keep a pointer to a
    // watcher that has been disabled.
    void OnEnable() override { scene().System<UiSystem>().RegisterRaycaster(this); }
    void OnDisable() override { scene().System<UiSystem>().UnregisterRaycaster(this); }
};

} // namespace

class EventSystemTest : public GameTest {
protected:
    EventSystemTest() { canvas = uitest::MakeCanvas(scene()); }

    // Later targets lie above earlier ones on the same canvas, so tests that overlap boxes depend
    // on the order of these calls.
    Recorder* Target(const std::string& name, Layout layout) {
        auto* r = uitest::MakeTarget(scene(), &canvas->sceneObject(), name, layout)->AddComponent<Recorder>();
        r->log = &events;
        return r;
    }
    static Layout Box(float x, float y, float w, float h) { return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}}; }

    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

TEST_F(EventSystemTest, PressAndReleaseOnOneTargetClicks) {
    Target("a", Box(100, 100, 200, 200));
    uitest::Press(0, {150, 150});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a:down"}));
    uitest::Release(0);
    Step();
    // Up comes before click.
    EXPECT_EQ(events, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereSendsUpButNoClick) {
    Target("a", Box(100, 100, 200, 200));
    Target("b", Box(600, 100, 200, 200));
    uitest::Press(0, {150, 150});
    Step();
    uitest::Move(0, {155, 150}); // under the drag threshold
    Step();
    uitest::Move(0, {650, 150}); // a jump: the drag starts, on what was pressed
    Step();
    uitest::Release(0);
    Step();
    // The press went to a, so does the drag; a click needs the release on the pressed object.
    EXPECT_EQ(events, (std::vector<std::string>{"a:down", "a:begin", "a:drag", "a:up", "a:end"}));
}

TEST_F(EventSystemTest, DragBeginsAtTheThresholdAndCarriesEachFramesDelta) {
    Recorder* a = Target("a", Box(0, 0, 1080, 1920));
    // Set here so that the 10 pixel case below does not rest on the default.
    scene().System<UiSystem>().eventSystem().pixelDragThreshold = 10;
    uitest::Press(0, {500, 500});
    Step();
    uitest::Move(0, {506, 508}); // 10 pixels from the press, not less: begins
    Step();
    uitest::Move(0, {516, 508});
    Step();
    Step(); // held still: no drag event
    uitest::Move(0, {516, 498});
    Step();
    uitest::Release(0);
    Step();
    // Begin and the first drag come in the same frame. The click still follows, because the object
    // dragged is the one pressed and the release is over it.
    EXPECT_EQ(events, (std::vector<std::string>{"a:down", "a:begin", "a:drag", "a:drag", "a:drag", "a:up",
                                                "a:click", "a:end"}));
    ASSERT_EQ(a->dragDeltas.size(), 3u);
    // The first delta holds the whole movement of its frame, including the part that went into
    // reaching the threshold.
    EXPECT_EQ(a->dragDeltas[0], (Vec2{6, 8}));
    EXPECT_EQ(a->dragDeltas[1], (Vec2{10, 0}));
    EXPECT_EQ(a->dragDeltas[2], (Vec2{0, -10}));
}

TEST_F(EventSystemTest, MovementUnderTheThresholdNeverDrags) {
    Target("a", Box(0, 0, 1080, 1920));
    uitest::Press(0, {500, 500});
    Step();
    // Distance is measured from the press, not along the path: 3, 6, 9 and 5 pixels, though the
    // path adds up to 13. The default threshold must therefore be above 9.
    for (float x : {503.0f, 506.0f, 509.0f, 505.0f}) {
        uitest::Move(0, {x, 500});
        Step();
    }
    uitest::Release(0);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
}

TEST_F(EventSystemTest, ClickEligibilityIsSeenClearOnThePressFrameAndSetUntilTheRelease) {
    Target("a", Box(0, 0, 1080, 1920));
    auto* watcher = Create("Watcher")->AddComponent<Watcher>();
    uitest::Press(3, {10, 20});
    Step();
    Step();
    uitest::Release(3);
    Step();
    Step(); // the pointer is gone: not asked about
    // One entry for each step with the pointer present: press, hold and release.
    ASSERT_EQ(watcher->seen.size(), 3u);
    EXPECT_FALSE(watcher->seen[0].eligible); // asked before the press is handled
    EXPECT_TRUE(watcher->seen[1].eligible);
    EXPECT_TRUE(watcher->seen[2].eligible); // asked before the release is handled
    EXPECT_EQ(watcher->seen[0].pointer, 3);
    EXPECT_EQ(watcher->seen[0].position, (Vec2{10, 20}));
}

TEST_F(EventSystemTest, ADragTakenByAParentEndsTheChildsPressAndItsClickEligibility) {
    // The list is the button's parent, so a drag that the button does not handle can pass up to
    // it.
    SceneObject* list = uitest::MakeTarget(scene(), &canvas->sceneObject(), "list", Box(0, 0, 1080, 1920));
    list->AddComponent<DragOnly>()->log = &events;
    SceneObject* button = uitest::MakeTarget(scene(), list, "button", Box(100, 100, 300, 300));
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->AddListener([&clicks] { ++clicks; });
    auto* watcher = Create("Watcher")->AddComponent<Watcher>();

    uitest::Press(0, {200, 200});
    Step();
    // 60 pixels in one frame, enough to start the drag.
    uitest::Move(0, {200, 260});
    Step();
    uitest::Release(0);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"list:begin", "list:drag", "list:end"}));
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(watcher->seen.size(), 3u);
    // Entry 2 is the release frame. The drag took the press away from the button in the frame
    // before, so the release cannot click.
    EXPECT_FALSE(watcher->seen[2].eligible); // the drag cleared it before the release

    // Without the drag the same press is a click.
    uitest::Press(0, {200, 200});
    Step();
    uitest::Release(0);
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TheTopmostRaycastTargetTakesThePress) {
    Target("below", Box(0, 0, 500, 500));
    Target("above", Box(100, 100, 200, 200));
    Recorder* glass = Target("glass", Box(0, 0, 1080, 1920));
    glass->GetComponent<Image>()->raycastTarget = false; // drawn on top, but not a target
    uitest::Press(0, {150, 150});
    Step();
    // Outside "above", which spans 100 to 300, so the press falls through to "below".
    uitest::Press(1, {400, 400});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"above:down", "below:down"}));
}

TEST_F(EventSystemTest, AGroupThatDoesNotBlockRaycastsHidesItsSubtree) {
    Target("under", Box(0, 0, 1080, 1920));
    // A plain element without an image of its own, so "inside" is the one target in the group.
    SceneObject* panel = uitest::MakeElement(scene(), &canvas->sceneObject(), "panel", Box(0, 0, 1080, 1920));
    auto* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    // Made last and so on top: without the group's setting it would take the press instead of
    // "under".
    auto* inside =
        uitest::MakeTarget(scene(), panel, "inside", Box(0, 0, 500, 500))->AddComponent<Recorder>();
    inside->log = &events;
    uitest::Press(0, {100, 100});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"under:down"}));
}

TEST_F(EventSystemTest, EachTouchIsAPointerOfItsOwn) {
    Target("left", Box(0, 0, 540, 1920));
    Target("right", Box(540, 0, 540, 1920));
    uitest::Press(0, {100, 100});
    uitest::Press(1, {900, 100});
    Step();
    // Released in the opposite order to the presses, so a mix-up between the two pointers would
    // show in the names.
    uitest::Release(1);
    Step();
    uitest::Release(0);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"left:down", "right:down", "right:up", "right:click",
                                                "left:up", "left:click"}));
}

TEST_F(EventSystemTest, ASteadyFrameOfPointersAndDrawingAllocatesNothing) {
    DragCounter* counter = nullptr;
    // All ten lie in the same place. The counter left over from the loop belongs to the last one,
    // which is on top.
    for (int i = 0; i < 10; ++i)
        counter =
            uitest::MakeTarget(scene(), &canvas->sceneObject(), "t" + std::to_string(i), Box(0, 0, 1080, 100))
                ->AddComponent<DragCounter>();
    auto& ui = scene().System<UiSystem>();
    uitest::Press(0, {50, 50});
    Step();
    // Warms up before counting: the drag begins and buffers reach their size. The first pass stays
    // at 50 and drags nothing; the next four move 20 pixels each, giving 4 drags.
    for (int i = 0; i < 5; ++i) {
        uitest::Move(0, {50.0f + static_cast<float>(i) * 20, 50});
        Step();
        ui.BuildDrawData();
    }
    uint64_t count = 0;
    {
        support::CountAllocations counting;
        for (int i = 0; i < 10; ++i) {
            // Alternates between 150 and 170, and the warm-up ended at 130, so each of the ten
            // frames moves. These 10 drags and the 4 before make the 14 below.
            uitest::Move(0, {150.0f + static_cast<float>(i % 2) * 20, 50});
            Step();
            ui.BuildDrawData();
        }
        // Read inside the scope, before the test's own checks run.
        count = counting.count();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(counter->drags, 14); // the topmost target took every moving frame
    // Shows that the frames counted had something to draw.
    EXPECT_EQ(ui.BuildDrawData().quadCount(), 10u);
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasTakesThePressWhereverItWasMade) {
    Canvas* front = uitest::MakeCanvas(scene());
    // Set after the canvas was made, so the order must be read when the press is handled and not
    // fixed at creation.
    front->sortingOrder = 2;
    Target("back", Box(0, 0, 1080, 1920)); // on the fixture's canvas, made and registered first
    auto* top = uitest::MakeTarget(scene(), &front->sceneObject(), "front", Box(0, 0, 500, 500))
                    ->AddComponent<Recorder>();
    top->log = &events;
    uitest::Press(0, {100, 100});
    Step();
    // Beyond the front canvas's 500 by 500 target, so the press reaches the canvas behind.
    uitest::Press(1, {800, 800});
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"front:down", "back:down"}));
}
