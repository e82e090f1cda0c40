// A canvas of about fifty elements (twenty images, fifteen texts, fifteen labelled buttons) at
// 1080 x 1920: the event system's frame for two pointers, one of them dragging across the
// buttons, and the draw data the GL device asks for, with one text that changes every frame.
// Reports heap allocations per frame next to the time.
#include "core/Scene.h"
#include "core/ScopedContext.h"
#include "core/Screen.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "support/AllocationCounter.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GraphicRaycaster.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace engine;

namespace {

// Both anchors and the pivot sit at {0, 0}, so every position in this bench is measured from the
// same corner and the grid sums below can be checked by hand against the touch positions.
SceneObject* Element(Scene& scene, SceneObject* parent, const char* name, Vec2 position, Vec2 size) {
    SceneObject* o = scene.CreateObject(name, &parent->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

struct UiBench {
    ScopedContext context; // a bare scene: no application, a context of its own (before the scene)
    Scene scene;
    Text* counter = nullptr;
    int clicks = 0;

    UiBench() {
        Screen::SetSize(1080, 1920);
        Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
        SceneObject* root = scene.CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        root->AddComponent<GraphicRaycaster>();
        // Five columns by four rows: i / 5 is an integer division, so image 19 lands at {800,
        // 300}.
        for (int i = 0; i < 20; ++i)
            Element(scene, root, "Image", {static_cast<float>(i % 5) * 200, static_cast<float>(i / 5) * 100},
                    {180, 80})
                ->AddComponent<Image>()
                ->color = {0.2f, 0.3f, 0.4f, 0.8f};
        for (int i = 0; i < 15; ++i) {
            auto* t = Element(scene, root, "Text", {20, 500 + static_cast<float>(i) * 60}, {1000, 60})
                          ->AddComponent<Text>();
            t->fontSize = 40;
            // Texts take no pointer hits, which leaves the images and buttons as the targets.
            t->raycastTarget = false;
            t->SetText("A line of text in the UI bench");
            if (i == 0) counter = t;
        }
        // Three columns by five rows: button 14 gets column 2 and row 4, so {720, 1820}, and ends
        // at y 1890, inside the 1920 of the screen.
        for (int i = 0; i < 15; ++i) {
            SceneObject* b =
                Element(scene, root, "Button",
                        {static_cast<float>(i % 3) * 360, 1500 + static_cast<float>(i / 3) * 80}, {340, 70});
            b->AddComponent<Image>();
            b->AddComponent<Button>()->AddListener([this] { ++clicks; });
            auto* label = Element(scene, b, "Label", {0, 0}, {340, 70})->AddComponent<Text>();
            label->alignment = TextAnchor::MiddleCenter;
            // The label covers its whole button; as a raycast target it would compete with the
            // button's image for the pointer.
            label->raycastTarget = false;
            label->SetText("Button");
        }
    }
};

void Report(benchmark::State& state) {
    // Stopping comes first, since filling in the counters below may allocate as well. Call this
    // straight after the timed loop.
    support::AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        static_cast<double>(support::AllocationCounter::Count()) / static_cast<double>(state.iterations());
}

void BM_EventSystemFrame(benchmark::State& state) {
    UiBench b;
    UiSystem& ui = b.scene.System<UiSystem>();
    // Touch 0 starts on the first row of buttons (y 1500 to 1570) and touch 1 rests on image 4,
    // which spans x 800 to 980 and y 0 to 80.
    Input::BeginTouch(0, {100, 1520});
    Input::BeginTouch(1, {900, 40});
    ui.ProcessInput();
    Input::EndFrame();
    float x = 100;
    // Warm-up: the drag begins and the buffers reach their size.
    for (int i = 0; i < 10; ++i) {
        x = x >= 1000 ? 100 : x + 7;
        Input::MoveTouch(0, {x, 1520});
        ui.ProcessInput();
        Input::EndFrame();
    }
    support::AllocationCounter::Start();
    for (auto _ : state) {
        // Carries on from the warm-up's x. The finger moves 7 a frame from 100 to 1003, then jumps
        // back to 100, so one sweep takes 130 frames and crosses all three columns.
        x = x >= 1000 ? 100 : x + 7;
        Input::MoveTouch(0, {x, 1520});
        ui.ProcessInput();
        Input::EndFrame();
    }
    Report(state);
    // Read before the touches end, while both pointers are still down.
    state.counters["pointers"] = static_cast<double>(ui.eventSystem().pointers().size());
    // Input is shared by the whole process, so a finger left down would carry over into the next
    // run of a benchmark.
    Input::EndTouch(0);
    Input::EndTouch(1);
    Input::EndFrame();
}

void BM_UiDrawData(benchmark::State& state) {
    UiBench b;
    UiSystem& ui = b.scene.System<UiSystem>();
    char text[32];
    int frame = 0;
    for (int i = 0; i < 10; ++i) {
        // The number cycles through 50 to 59, so each text differs from the last but keeps its
        // length. Ten warm-up rounds show every one of them once.
        std::snprintf(text, sizeof text, "AVG: %d.0", 50 + (frame++ % 10));
        b.counter->SetText(text);
        ui.BuildDrawData();
    }
    support::AllocationCounter::Start();
    size_t quads = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "AVG: %d.0", 50 + (frame++ % 10));
        b.counter->SetText(text);
        quads = ui.BuildDrawData().quadCount();
    }
    Report(state);
    state.counters["quads"] = static_cast<double>(quads);
    // This extra build runs after Report has stopped the allocation counter, so it adds nothing to
    // the figures.
    state.counters["batches"] = static_cast<double>(ui.BuildDrawData().batches().size());
}

} // namespace

BENCHMARK(BM_EventSystemFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDrawData)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
