#include "perf/DebugMenu.h"
#include "Views/Ui/ButtonView.h"
#include "core/Screen.h"
#include "engine/ui/UiTestKit.h"
#include "game/ads/AdTestSupport.h"
#include "perf/DebugMenuDemo.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using namespace engine;
using game::DebugMenu;

// The debug menu as the scene entry makes it: cloned from its template under the UI canvas,
// initialised with the scene's ad manager, opened; its buttons pressed through the real input
// and event system.
class DebugMenuTest : public adtest::AdTest {
protected:
    DebugMenu* MakeMenu() {
        // The canvas must exist first, because the clone is parented to it. A template that does
        // not load gives null, which the callers assert on before using the menu.
        canvas = uitest::MakeCanvas(scene());
        SceneObject* clone = Instantiate("Debug/DebugMenu", &canvas->transform());
        return clone ? clone->GetComponent<DebugMenu>() : nullptr;
    }
    /// The object named `name` under the menu, searched by breadth.
    SceneObject* Find(DebugMenu* menu, const std::string& name) {
        // The list doubles as the queue and grows while it is walked. The loop therefore goes by
        // index, since push_back may reallocate and would invalidate an iterator. If a name occurs
        // twice, the one nearest the menu's root wins.
        std::vector<Transform*> open{&menu->transform()};
        for (size_t i = 0; i < open.size(); ++i) {
            if (open[i]->sceneObject().name() == name) return &open[i]->sceneObject();
            for (Transform* c : open[i]->children())
                open.push_back(c);
        }
        return nullptr;
    }
    Vec2 CentreOf(DebugMenu* menu, const std::string& name) {
        SceneObject* o = Find(menu, name);
        // A missing object fails the test here but does not stop it: the empty Rect then gives the
        // point (0, 0).
        EXPECT_NE(o, nullptr) << name;
        const Rect r = o ? o->GetComponent<RectTransform>()->screenRect() : Rect{};
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void Tap(Vec2 p) {
        uitest::Press(0, p);
        // Press and release need a frame each, so that the event system sees the button go down
        // before it comes up.
        Step();
        uitest::Release(0);
        Step();
    }
    static adtest::Config NoKeys() {
        adtest::Config c;
        c.sdk = c.interstitial = c.rewarded = c.banner = c.attribution = "";
        return c;
    }

    std::vector<std::string> Errors() const { return log.Messages(LogLevel::Error); }

    Canvas* canvas = nullptr;
};

TEST_F(DebugMenuTest, TheTemplateGivesAClosedPanelWithTwoLabelledButtons) {
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    Step();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_FALSE(menu->isOpen()); // nothing shows before the first Open
    for (auto [button, label] : {std::pair<const char*, const char*>{"Close Button", "Close"},
                                 {"Mediation Debugger Button", "Mediation debugger"}}) {
        // The menu was never opened in this test, so the buttons and their labels have to be found
        // while the panel is still hidden.
        SceneObject* b = Find(menu, button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_NE(b->GetComponent<Button>(), nullptr) << button;
        Text* text = b->GetComponentInChildren<Text>(true);
        ASSERT_NE(text, nullptr) << button;
        EXPECT_EQ(text->text(), label);
    }
}

TEST_F(DebugMenuTest, OnlyTheButtonsWhoseHooksAreGivenShow) {
    struct Case {
        const char* what;
        game::DebugMenuHooks hooks;
        bool levels, restart, fps, paint, saveReplay;
    };
    game::DebugMenuHooks all;
    all.levelNames = {"A", "B", "C", "D", "E"};
    all.playLevel = [](int) {};
    all.restartLevel = [] {};
    all.toggleFps = [] { return true; };
    all.togglePaint = [] { return true; };
    all.saveReplay = [](game::DebugMenuHooks::SaveAnswer answer) { answer("Replay saved"); };
    game::DebugMenuHooks namesOnly;
    namesOnly.levelNames = {"A"};
    game::DebugMenuHooks noNames = all;
    noNames.levelNames.clear();
    const Case cases[] = {
        {"none", {}, false, false, false, false, false},
        {"all", all, true, true, true, true, true},
        {"level names without a way to play them", namesOnly, false, false, false, false, false},
        {"no level names", noNames, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (canvas) scene().Destroy(&canvas->sceneObject()); // the last case's menu
        DebugMenu* menu = MakeMenu();
        ASSERT_NE(menu, nullptr);
        menu->Initialize(nullptr, c.hooks);
        menu->Open();
        Step();
        EXPECT_EQ(Find(menu, "Levels")->activeInHierarchy(), c.levels);
        EXPECT_EQ(menu->levelButtons().size(), c.levels ? c.hooks.levelNames.size() : 0u);
        EXPECT_EQ(Find(menu, "Restart Button")->activeInHierarchy(), c.restart);
        EXPECT_EQ(Find(menu, "Frame Rate Button")->activeInHierarchy(), c.fps);
        EXPECT_EQ(Find(menu, "Paint Texture Button")->activeInHierarchy(), c.paint);
        EXPECT_EQ(Find(menu, "Save Replay Button")->activeInHierarchy(), c.saveReplay);
        EXPECT_TRUE(Find(menu, "Close Button")->activeInHierarchy());
        EXPECT_TRUE(Find(menu, "Mediation Debugger Button")->activeInHierarchy());
        // The level buttons lie in their list's rectangle, none over another.
        const Rect list = Find(menu, "Levels")->GetComponent<RectTransform>()->screenRect();
        for (size_t i = 0; i < menu->levelButtons().size(); ++i) {
            const Rect r = menu->levelButtons()[i]->sceneObject().GetComponent<RectTransform>()->screenRect();
            EXPECT_GE(r.x, list.x);
            EXPECT_GE(r.y, list.y);
            EXPECT_LE(r.x + r.width, list.x + list.width + 0.01f);
            EXPECT_LE(r.y + r.height, list.y + list.height + 0.01f);
            for (size_t j = 0; j < i; ++j) {
                const Rect o =
                    menu->levelButtons()[j]->sceneObject().GetComponent<RectTransform>()->screenRect();
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                                   o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << i << " over " << j;
            }
        }
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

TEST_F(DebugMenuTest, SaveReplaySavesOnEveryTapAndItsLabelSaysWhere) {
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    int saves = 0;
    // The first two saves answer at once, the third later (as a save waits for its frame's end).
    game::DebugMenuHooks::SaveAnswer late;
    game::DebugMenuHooks hooks;
    hooks.saveReplay = [&saves, &late](game::DebugMenuHooks::SaveAnswer answer) {
        if (++saves == 3)
            late = std::move(answer);
        else
            answer(saves == 1 ? "Replay saved" : "Not saved");
    };
    menu->Initialize(nullptr, hooks);
    menu->Open();
    Step();
    Text* label = Find(menu, "Save Replay Button")->GetComponentInChildren<Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Save replay");
    // The bottom row's three buttons lie side by side, none over another.
    const char* row[] = {"Sound Button", "Save Replay Button", "Close Button"};
    for (int i = 1; i < 3; ++i) {
        const Rect left = Find(menu, row[i - 1])->GetComponent<RectTransform>()->screenRect();
        const Rect right = Find(menu, row[i])->GetComponent<RectTransform>()->screenRect();
        EXPECT_LE(left.x + left.width, right.x) << row[i - 1] << " reaches over " << row[i];
    }
    Tap(CentreOf(menu, "Save Replay Button"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(label->text(), "Replay saved");
    EXPECT_TRUE(menu->isOpen()); // open, so that the label can be read
    Tap(CentreOf(menu, "Save Replay Button"));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(label->text(), "Not saved");
    Tap(CentreOf(menu, "Save Replay Button"));
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(label->text(), "Saving replay") << "the last answer stays up while a save waits";
    ASSERT_TRUE(late);
    late("Replay downloaded");
    EXPECT_EQ(label->text(), "Replay downloaded");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(DebugMenuTest, TheCloseButtonHidesThePanelAndOpenShowsItAgain) {
    game::AdManager* ads = MakeManager(NoKeys());
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    menu->Initialize(ads);
    menu->Open();
    menu->Open(); // opening an open menu leaves it open
    Step();
    ASSERT_TRUE(menu->isOpen());
    // The point is taken while the panel is open and reused after it closes, so the second tap
    // lands exactly where the button was.
    const Vec2 close = CentreOf(menu, "Close Button");
    Tap(close);
    EXPECT_FALSE(menu->isOpen());
    Tap(close); // a closed menu takes no press
    EXPECT_FALSE(menu->isOpen());
    menu->Open();
    Step();
    EXPECT_TRUE(menu->isOpen());
    // Neither tap may have leaked through to the other button.
    EXPECT_EQ(Sdk().mediationDebuggerRequests(), 0);
}

TEST_F(DebugMenuTest, TheMediationDebugButtonOpensTheDebuggerEvenWithoutAnSdkKey) {
    game::AdManager* ads = MakeManager(NoKeys());
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    menu->Initialize(ads);
    menu->Open();
    Step();
    // This guards the premise: the debugger has to open although the SDK never initialised.
    ASSERT_FALSE(ads->isSdkInit());
    const Vec2 button = CentreOf(menu, "Mediation Debugger Button");
    // Press and release are written out instead of using Tap, because the check between them needs
    // the moment when the button is held down.
    uitest::Press(0, button);
    Step();
    EXPECT_FALSE(Sdk().overlayShowing()); // a click is a release on the button
    uitest::Release(0);
    Step();
    EXPECT_EQ(Sdk().mediationDebuggerRequests(), 1);
    // An assertion rather than an expectation, so the test stops before lines of some other
    // overlay are read below.
    ASSERT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);
    EXPECT_EQ(Sdk().overlay().lines.at(1), "SDK: not initialised (no SDK key)");
    EXPECT_TRUE(menu->isOpen()); // the debugger opens over the menu
}

TEST_F(DebugMenuTest, TheTapThatClosesTheDebuggerDoesNotPressTheCloseButtonBeneath) {
    game::AdManager* ads = MakeManager(NoKeys());
    // This test needs the overlay on screen, because the overlay itself has to take the tap that
    // closes the debugger.
    ASSERT_NE(Instantiate("Ads/AdOverlay"), nullptr);
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    menu->Initialize(ads);
    menu->Open();
    Step();
    Tap(CentreOf(menu, "Mediation Debugger Button"));
    ASSERT_TRUE(Sdk().overlayShowing());
    // The same point serves both taps. The first is used up by the overlay lying over the button;
    // the second finds the overlay gone and reaches the button.
    const Vec2 close = CentreOf(menu, "Close Button");
    Tap(close); // closes the debugger only
    EXPECT_FALSE(Sdk().overlayShowing());
    EXPECT_TRUE(menu->isOpen());
    Tap(close);
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(DebugMenuTest, WithoutAnAdManagerTheDebugButtonReportsItAndOpensNothing) {
    DebugMenu* menu = MakeMenu();
    ASSERT_NE(menu, nullptr);
    menu->Initialize(nullptr);
    menu->Open();
    Step();
    Tap(CentreOf(menu, "Mediation Debugger Button"));
    EXPECT_FALSE(Sdk().overlayShowing());
    // The count covers the whole log, so Initialize with null and Open must both stay silent and
    // the one tap must report exactly once.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("[DebugMenu] Canvas/DebugMenu: no ad manager"));
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(DebugMenuTest, AMenuWithoutItsPanelSaysSoAndOpensNothing) {
    canvas = uitest::MakeCanvas(scene());
    SceneObject* o = Create("Menu", &canvas->sceneObject());
    DebugMenu* menu = o->AddComponent<DebugMenu>();
    // No frame has run yet: the missing reference is reported as soon as the component is added.
    EXPECT_TRUE(log.Contains("[DebugMenu] Canvas/Menu: _root is not set"));
    menu->Initialize(nullptr); // no buttons: nothing to give callbacks to
    menu->Open();
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(DebugMenuTest, TheDemoScenesLoadCleanlyWithTheMenuOpen) {
    // Both scenes contain a DebugMenuDemo with an open menu. The bool says whether the mediation
    // debugger is expected to be showing over it.
    for (auto [path, debugger] :
         {std::pair<const char*, bool>{"Demos/UiDemo", false}, {"Demos/DebugMenuDemo", true}}) {
        SCOPED_TRACE(path);
        // Clearing the log per scene keeps one scene's errors from being blamed on the next.
        log.Clear();
        ASSERT_TRUE(app->LoadScene(path));
        Step(3);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        auto* demo = scene().FindFirst<game::DebugMenuDemo>();
        ASSERT_NE(demo, nullptr);
        ASSERT_NE(demo->debugMenu(), nullptr);
        EXPECT_TRUE(demo->debugMenu()->isOpen());
        EXPECT_EQ(Sdk().overlayShowing(), debugger);
    }
}

TEST_F(DebugMenuTest, TheUiDemosHiddenCommandOpensTheMenuAgainAfterItWasClosed) {
    ASSERT_TRUE(app->LoadScene("Demos/UiDemo"));
    Step(3);
    auto* demo = scene().FindFirst<game::DebugMenuDemo>();
    ASSERT_NE(demo, nullptr);
    DebugMenu* menu = demo->debugMenu();
    ASSERT_NE(menu, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Tap(CentreOf(menu, "Close Button"));
        ASSERT_FALSE(menu->isOpen());
        // 1 3 9 7: the bottom-left, bottom-right, top-right and top-left cells of the grid.
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        for (Vec2 cell :
             {Vec2{w / 6, h / 6}, Vec2{w * 5 / 6, h / 6}, Vec2{w * 5 / 6, h * 5 / 6}, Vec2{w / 6, h * 5 / 6}})
            Tap(cell);
        EXPECT_TRUE(menu->isOpen());
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}
