#include "ads/AdOverlayView.h"
#include "core/Screen.h"
#include "engine/ui/UiTestKit.h"
#include "game/ads/AdTestSupport.h"
#include "ui/Text.h"

using namespace engine;
using game::AdOverlayView;

namespace {
/// Counts every pointer event that reaches what lies beneath the overlay.
struct Probe : Component, IPointerEventHandlers {
    // A click raises both counters, so events == 0 proves that not even a lone press or drag got
    // through, while clicks counts completed taps only.
    int events = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++events; }
    void OnPointerUp(PointerEventData&) override { ++events; }
    void OnPointerClick(PointerEventData&) override {
        ++events;
        ++clicks;
    }
    void OnBeginDrag(PointerEventData&) override { ++events; }
    void OnDrag(PointerEventData&) override { ++events; }
    void OnEndDrag(PointerEventData&) override { ++events; }
};

/// Opens the mediation debugger from its late update, once asked: after the view's own.
struct LateOpener : Component {
    bool open = false;
    void LateUpdate() override {
        if (!open) return;
        open = false;
        AdMediationSdk::Of(scene()).ShowMediationDebugger();
    }
};

// Joins all entries but the first, which is not expected in the Lines text. The newline goes in
// front of each entry after the first one kept, so {"T", "a", "b"} gives "a\nb" with no trailing
// newline, and a list of one or none gives an empty string.
std::string Tail(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 1; i < lines.size(); ++i)
        s += (i > 1 ? "\n" : "") + lines[i];
    return s;
}
} // namespace

class AdOverlayViewTest : public adtest::AdTest {
protected:
    // Returns void because the ASSERT macros need it, and hands its results over in the fixture's
    // fields. Only direct children are searched: Overlay and Banner must sit right under the root,
    // Title and Lines right under Overlay.
    void MakeOverlay() {
        root = Instantiate("Ads/AdOverlay");
        ASSERT_NE(root, nullptr);
        view = root->GetComponent<AdOverlayView>();
        ASSERT_NE(view, nullptr);
        for (Transform* c : root->transform().children()) {
            if (c->sceneObject().name() == "Overlay") overlay = &c->sceneObject();
            if (c->sceneObject().name() == "Banner") banner = &c->sceneObject();
        }
        ASSERT_TRUE(overlay && banner);
        for (Transform* c : overlay->transform().children()) {
            if (c->sceneObject().name() == "Title") title = c->sceneObject().GetComponent<Text>();
            if (c->sceneObject().name() == "Lines") lines = c->sceneObject().GetComponent<Text>();
        }
        ASSERT_TRUE(title && lines);
    }
    /// A full-screen target beneath the overlay, on the game's own canvas.
    Probe* MakeProbe() {
        Canvas* canvas = uitest::MakeCanvas(scene());
        SceneObject* o = uitest::MakeTarget(scene(), &canvas->sceneObject(), "Beneath", uitest::FullScreen());
        return o->AddComponent<Probe>();
    }
    // The step in between gives press and release a frame each; the second step lets the release
    // take effect before the caller looks.
    void Tap(Vec2 p) {
        uitest::Press(0, p);
        Step();
        uitest::Release(0);
        Step();
    }
    // Uses no latency and a fill rate of 1, then waits for both full-screen ads. StepUntil gives
    // up after its frame limit without failing, so an ad that never loads shows up in the caller's
    // own assertions.
    game::AdManager* ReadyManager(bool automaticShowBanner = true) {
        game::AdManager* ads = MakeManager({}, 0.0f, 1.0f, automaticShowBanner);
        StepUntil([&] {
            return Sdk().IsInterstitialReady(adtest::InterstitialId) &&
                   Sdk().IsRewardedAdReady(adtest::RewardedId);
        });
        return ads;
    }

    SceneObject* root = nullptr;
    AdOverlayView* view = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* banner = nullptr;
    Text* title = nullptr;
    Text* lines = nullptr;
};

TEST_F(AdOverlayViewTest, EachOverlayShowsItsLinesAndGoesWithTheTapThatClosesIt) {
    game::AdManager* ads = ReadyManager();
    MakeOverlay();
    Step();
    EXPECT_FALSE(overlay->activeSelf());
    struct Case {
        const char* title;
        // Returns bool so that one ASSERT serves all the cases; the debugger case has no result to
        // pass on and returns true.
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"Interstitial ad", [&] { return ads->TryShowInterstitial(); }},
        {"Rewarded ad", [&] { return ads->TryShowRewardedAd(); }},
        {"Mediation debugger",
         [&] {
             ads->ShowMediationDebugger();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        StepUntil(
            [&] { return Sdk().IsInterstitialReady(adtest::InterstitialId); }); // reloaded after a showing
        ASSERT_TRUE(c.open());
        Step();
        ASSERT_TRUE(overlay->activeSelf());
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(lines->text(), Tail(Sdk().overlay().lines));
        EXPECT_EQ(Sdk().overlay().lines.back(), "Tap to close");
        // No key or unit id may appear whole. A shortened id is allowed: the debugger list shows
        // 1f2e3d4c5b6a7980 as ****7980.
        for (const std::string& secret : {adtest::SdkKey, adtest::InterstitialId, adtest::RewardedId})
            EXPECT_EQ(lines->text().find(secret), std::string::npos);
        // Idle frames alone must not close the overlay.
        Step(20);
        EXPECT_TRUE(overlay->activeSelf());
        // Nothing is stepped after the tap, so the SDK's overlay and the view's object must both
        // be gone by the end of the release's frame.
        Tap({540, 960});
        EXPECT_FALSE(Sdk().overlayShowing());
        EXPECT_FALSE(overlay->activeSelf());
    }
}

TEST_F(AdOverlayViewTest, TheDebuggerListFollowsTheSdkWhileItIsOpen) {
    MakeManager({}, 0.25f, 1.0f); // answers a quarter of a second later
    MakeOverlay();
    // Opened without waiting for the SDK, so the first list drawn still belongs to the time before
    // its answer.
    Sdk().ShowMediationDebugger();
    Step();
    ASSERT_TRUE(overlay->activeSelf());
    EXPECT_NE(lines->text().find("SDK: initialising"), std::string::npos) << lines->text();
    StepUntil([&] { return Sdk().IsInterstitialReady(adtest::InterstitialId); });
    // One more frame lets the view draw the state that ended the wait.
    Step();
    EXPECT_EQ(lines->text(), Tail(Sdk().overlay().lines));
    EXPECT_NE(lines->text().find("SDK: initialised"), std::string::npos) << lines->text();
    EXPECT_NE(lines->text().find("interstitial ****7980: ready"), std::string::npos) << lines->text();
}

TEST_F(AdOverlayViewTest, TheBannerSitsWhereTheSdkPlacesItOnEveryScreen) {
    ReadyManager();
    MakeOverlay();
    struct Case {
        int width, height;
        float dpi;
    };
    // One view goes through all the sizes, so it has to follow each change within a frame. The odd
    // width matters: half of 1081 is 540.5, and rounding to whole pixels there would miss the 0.01
    // tolerance.
    for (const Case& c : {Case{1080, 1920, 160.0f}, Case{1280, 720, 320.0f}, Case{1081, 2340, 480.0f},
                          Case{300, 600, 160.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Screen::SetDpi(c.dpi);
        Step();
        ASSERT_TRUE(banner->activeSelf());
        const ScreenRect want = Sdk().BannerRect(Sdk().banners().at(0));
        const Rect got = banner->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
        EXPECT_NEAR(got.width, want.width, 0.01f);
        EXPECT_NEAR(got.height, want.height, 0.01f);
    }
    Sdk().HideBanner(adtest::BannerId);
    Step();
    EXPECT_FALSE(banner->activeSelf());
}

TEST_F(AdOverlayViewTest, TheTapThatClosesAnOverlayReachesNothingBeneath) {
    MakeOverlay();
    Probe* beneath = MakeProbe();
    // Created after the overlay, since the late case needs this component's late update to run
    // after the view's.
    auto* opener = Create("Opener")->AddComponent<LateOpener>();
    struct Case {
        const char* name;
        bool openLate; // opened after the view's late update: the view draws it a frame later
        std::function<void()> gesture;
    };
    const Case cases[] = {
        {"a press and release in one frame", false,
         [&] {
             // With no step in between, the pointer is already up again when the frame handles the
             // press.
             uitest::Press(0, {540, 960});
             uitest::Release(0);
             Step();
         }},
        {"a tap", false,
         [&] {
             Tap({540, 960});
         }},
        {"a press dragged and released after the overlay went", false,
         [&] {
             // The pointer travels from x = 300 to 700 in ten moves of 40. The overlay goes early
             // in the gesture, and the remaining moves and the release must still not reach the
             // target.
             uitest::Press(0, {300, 900});
             Step();
             for (int i = 1; i <= 10; ++i) {
                 uitest::Move(0, {300.0f + 40.0f * static_cast<float>(i), 900.0f});
                 Step();
             }
             uitest::Release(0);
             Step();
         }},
        {"a tap in the frame after an overlay opened late", true,
         [&] {
             Tap({540, 960});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openLate)
            opener->open = true;
        else
            Sdk().ShowMediationDebugger();
        Step();
        // Asks the SDK and not the view's object, because in the late case the view has not drawn
        // the overlay yet.
        ASSERT_TRUE(Sdk().overlayShowing());
        c.gesture();
        Step();
        EXPECT_FALSE(Sdk().overlayShowing());
        EXPECT_EQ(beneath->events, 0);
        // With the overlay gone, taps reach what is beneath again.
        Tap({540, 960});
        EXPECT_EQ(beneath->clicks, 1);
        // The control tap raised both counters, and the next case must start from zero.
        beneath->events = beneath->clicks = 0;
    }
}

TEST_F(AdOverlayViewTest, AShownBannerTakesTheTapsOnItAndNoOthers) {
    ReadyManager();
    MakeOverlay();
    Probe* beneath = MakeProbe();
    Step();
    // Kept from while the banner is shown, so the last tap can hit the same spot after it is
    // hidden.
    const ScreenRect r = Sdk().BannerRect(Sdk().banners().at(0));
    ASSERT_TRUE(Sdk().banners().at(0).visible);
    Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    EXPECT_EQ(beneath->events, 0);
    // Two pixels past the banner's edge, where the tap must already go through.
    Tap({r.x + r.width * 0.5f, r.y + r.height + 2.0f});
    EXPECT_EQ(beneath->clicks, 1);
    Sdk().HideBanner(adtest::BannerId);
    Step();
    Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    EXPECT_EQ(beneath->clicks, 2);
}
