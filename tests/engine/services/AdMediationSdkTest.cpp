#include "services/AdMediationSdk.h"
#include "support/GameTest.h"

#include "core/Screen.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
// Long enough that tests can search text for the whole identifier and separately for the masked
// tail, 0718 here and aabb for the other.
const std::string UnitA = "a1b2c3d4e5f60718";
const std::string UnitB = "ffee00112233aabb";
} // namespace

class AdMediationSdkTest : public GameTest {
protected:
    // Looked up on each call, not stored: some tests replace app midway, and a kept reference
    // would belong to the old scene.
    AdMediationSdk& Sdk() { return AdMediationSdk::Of(scene()); }
    /// Keyed and initialised, with the given settings.
    void Initialise(float latency = 0.0f, float fillRate = 1.0f) {
        // Set before InitializeSdk, because the initialisation answer waits for the latency too.
        Sdk().SetSettings({latency, fillRate});
        Sdk().SetSdkKey("test-key-0123456789");
        Sdk().InitializeSdk();
        // The cap keeps a service that never initialises from hanging the run. It is on the total
        // frame count, not on the frames waited here.
        while (!Sdk().isInitialized() && Time::frameCount() < 10000)
            Step();
    }
    // Gives up silently after maxFrames, so the caller must check the condition itself. The
    // condition is tested before each step: if it already holds, no frame passes.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Step();
    }
};

TEST_F(AdMediationSdkTest, EventsArriveInALaterFrameOnceTheLatencyHasPassed) {
    struct Case {
        float latency;
        uint64_t frame; // the frame of delivery, at 60 frames a second
    };
    // The frame is latency times 60, but at least 1: 0.5 s gives 30, 1 s gives 60, and 0 s still
    // waits for frame 1.
    for (Case c : {Case{0.0f, 1}, Case{0.5f, 30}, Case{1.0f, 60}}) {
        // Restarts the frame count, so that each case's expected frame counts from zero.
        app = std::make_unique<Application>();
        Sdk().SetSettings({c.latency, 1.0f});
        std::vector<uint64_t> frames;
        Sdk().onSdkInitialized.Subscribe(
            [&](const SdkConfiguration&) { frames.push_back(Time::frameCount()); });
        Sdk().SetSdkKey("key-for-the-latency-case");
        Sdk().InitializeSdk();
        EXPECT_TRUE(frames.empty()) << "delivered inside the call, latency " << c.latency;
        // Runs five frames past the expected one, so a second delivery would show as an extra
        // entry in frames.
        Step(static_cast<int>(c.frame) + 5);
        EXPECT_EQ(frames, std::vector<uint64_t>{c.frame}) << "latency " << c.latency;
    }
}

TEST_F(AdMediationSdkTest, WhatAHandlerCausesArrivesInALaterFrameStill) {
    Sdk().SetSettings({0.0f, 1.0f});
    uint64_t initFrame = 0, loadedFrame = 0;
    // Loading from inside the handler needs the service to count as initialised before it raises
    // the event; otherwise the load would fail. With no latency the chain takes one frame per
    // answer: initialised in 1, loaded in 2.
    Sdk().onSdkInitialized.Subscribe([&](const SdkConfiguration&) {
        initFrame = Time::frameCount();
        Sdk().LoadInterstitial(UnitA);
    });
    Sdk().interstitial.onAdLoaded.Subscribe([&](const std::string& id, const AdInfo& info) {
        loadedFrame = Time::frameCount();
        EXPECT_EQ(id, UnitA);
        EXPECT_EQ(info.adUnitIdentifier, UnitA);
    });
    Sdk().SetSdkKey("key");
    Sdk().InitializeSdk();
    Step(4);
    EXPECT_EQ(initFrame, 1u);
    EXPECT_EQ(loadedFrame, 2u);
    EXPECT_TRUE(Sdk().IsInterstitialReady(UnitA));
}

TEST_F(AdMediationSdkTest, InitialisingWithoutAKeyIsAnErrorAndNeverReports) {
    int inits = 0;
    Sdk().onSdkInitialized.Subscribe([&](const SdkConfiguration&) { ++inits; });
    Sdk().InitializeSdk();
    // Two seconds at 60 frames a second, to give a late report time to appear.
    Step(120);
    EXPECT_EQ(inits, 0);
    EXPECT_FALSE(Sdk().isInitialized());
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}

TEST_F(AdMediationSdkTest, LoadsFillAtTheFillRateFromTheirOwnGenerator) {
    Initialise(0.0f, 0.5f);
    // Taken after initialisation, so the comparison at the end covers just the loads and shows.
    const uint64_t gameDraws = Random::drawCount();
    int loaded = 0, failed = 0;
    Sdk().rewarded.onAdLoaded.Subscribe([&](const std::string&, const AdInfo&) { ++loaded; });
    Sdk().rewarded.onAdLoadFailed.Subscribe([&](const std::string&, const AdErrorInfo& e) {
        ++failed;
        EXPECT_EQ(e.code, AdErrorInfo::Code::NoFill);
    });
    // With no latency, the single step in each turn delivers that turn's answer. At a fill rate of
    // 0.5 about 200 of 400 loads fill, with a standard deviation of 10, so the bound of 150 is
    // five deviations away.
    for (int i = 0; i < 400; ++i) {
        Sdk().LoadRewardedAd(UnitA);
        Step();
        // A filled unit stays loaded until shown: show and close it to load it again.
        if (Sdk().IsRewardedAdReady(UnitA)) {
            Sdk().ShowRewardedAd(UnitA);
            Sdk().CloseOverlay();
        }
    }
    // Each load must get exactly one answer, filled or not.
    EXPECT_EQ(loaded + failed, 400);
    EXPECT_GT(loaded, 150);
    EXPECT_GT(failed, 150);
    EXPECT_EQ(Random::drawCount(), gameDraws) << "the game's random sequence was drawn from";
}

TEST_F(AdMediationSdkTest, FillRateDecidesReadiness) {
    // The two ends of the range leave nothing to chance, so a single load decides each case.
    for (float fill : {0.0f, 1.0f}) {
        app = std::make_unique<Application>();
        Initialise(0.0f, fill);
        Sdk().LoadInterstitial(UnitA);
        // The state changes inside the call; the outcome waits for the step.
        EXPECT_EQ(Sdk().StateOf(AdFormat::Interstitial, UnitA), AdUnitState::Loading);
        EXPECT_FALSE(Sdk().IsInterstitialReady(UnitA));
        Step();
        EXPECT_EQ(Sdk().IsInterstitialReady(UnitA), fill == 1.0f);
        EXPECT_EQ(Sdk().StateOf(AdFormat::Interstitial, UnitA),
                  fill == 1.0f ? AdUnitState::Ready : AdUnitState::Failed);
    }
}

TEST_F(AdMediationSdkTest, ALoadBeforeInitialisationFails) {
    // A full fill rate rules out NoFill as the cause of the failure.
    Sdk().SetSettings({0.0f, 1.0f});
    std::vector<AdErrorInfo::Code> codes;
    Sdk().interstitial.onAdLoadFailed.Subscribe(
        [&](const std::string&, const AdErrorInfo& e) { codes.push_back(e.code); });
    Sdk().LoadInterstitial(UnitA);
    // One step more than the answer needs, so that a repeated failure would be caught by the
    // vector comparison.
    Step(2);
    EXPECT_EQ(codes, std::vector<AdErrorInfo::Code>{AdErrorInfo::Code::NotInitialized});
}

TEST_F(AdMediationSdkTest, AShownAdIsAnOverlayThatANewPressClosesInALaterFrame) {
    Initialise();
    Sdk().LoadInterstitial(UnitA);
    Step();
    ASSERT_TRUE(Sdk().IsInterstitialReady(UnitA));
    // A finger already down when the ad opens does not close it.
    Input::BeginTouch(7, {100, 100});
    // Lets a frame pass with finger 7 down, so its press is already old when the ad opens.
    Step();
    int hidden = 0;
    uint64_t hiddenFrame = 0;
    Sdk().interstitial.onAdHidden.Subscribe([&](const std::string& id, const AdInfo&) {
        ++hidden;
        hiddenFrame = Time::frameCount();
        EXPECT_EQ(id, UnitA);
    });
    Sdk().ShowInterstitial(UnitA);
    ASSERT_EQ(Sdk().overlay().kind, AdOverlay::Kind::Interstitial);
    EXPECT_EQ(Sdk().StateOf(AdFormat::Interstitial, UnitA), AdUnitState::Showing);
    EXPECT_FALSE(Sdk().IsInterstitialReady(UnitA));
    // The overlay's text must not give away the full identifier.
    for (const std::string& line : Sdk().overlay().lines)
        EXPECT_EQ(line.find(UnitA), std::string::npos) << line;
    // Finger 7 is held through all 30 frames and the overlay must stay up.
    Step(30);
    EXPECT_TRUE(Sdk().overlayShowing());
    // Another finger is a new press, even while finger 7 is still down.
    Input::BeginTouch(8, {500, 900});
    Step();
    const uint64_t closedFrame = Time::frameCount();
    EXPECT_FALSE(Sdk().overlayShowing());
    // Idle, not Ready: showing used the ad up, so the unit must be loaded again.
    EXPECT_EQ(Sdk().StateOf(AdFormat::Interstitial, UnitA), AdUnitState::Idle);
    EXPECT_EQ(hidden, 0) << "hidden came in the frame of the press";
    // The first step brings the hidden event, one frame after the close; the second would reveal a
    // duplicate.
    Step(2);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(hiddenFrame, closedFrame + 1);
}

TEST_F(AdMediationSdkTest, AClickClosesTheOverlayToo) {
    Initialise();
    Sdk().LoadRewardedAd(UnitA);
    Step();
    Sdk().ShowRewardedAd(UnitA);
    ASSERT_EQ(Sdk().overlay().kind, AdOverlay::Kind::Rewarded);
    Step();
    // The pointer closes the overlay as a touch does.
    Input::SetPointer({10, 10}, true);
    Step();
    EXPECT_FALSE(Sdk().overlayShowing());
}

TEST_F(AdMediationSdkTest, ShowingWhatIsNotReadyOrOverAnotherOverlayFailsToDisplay) {
    Initialise();
    std::vector<std::pair<std::string, AdErrorInfo::Code>> failures;
    // One recorder serves both formats, so failures keep their order across them.
    auto record = [&](const std::string& id, const AdErrorInfo& e, const AdInfo&) {
        failures.push_back({id, e.code});
    };
    Sdk().interstitial.onAdDisplayFailed.Subscribe(record);
    Sdk().rewarded.onAdDisplayFailed.Subscribe(record);
    using Code = AdErrorInfo::Code;
    using Failures = std::vector<std::pair<std::string, Code>>;
    Sdk().ShowInterstitial(UnitA); // never loaded
    EXPECT_TRUE(failures.empty()) << "a failure came inside the call";
    Sdk().LoadInterstitial(UnitB);
    // State is kept per format as well as per identifier: UnitA fails as an interstitial above,
    // yet can be ready as a rewarded ad.
    Sdk().LoadRewardedAd(UnitA);
    Step();
    EXPECT_EQ(failures, (Failures{{UnitA, Code::NotReady}}));
    Sdk().ShowInterstitial(UnitB);
    // The ad itself is ready, so the code must be AlreadyShowing and not NotReady.
    Sdk().ShowRewardedAd(UnitA); // over the interstitial
    EXPECT_EQ(failures.size(), 1u) << "a failure came inside the call";
    Step();
    EXPECT_EQ(failures, (Failures{{UnitA, Code::NotReady}, {UnitA, Code::AlreadyShowing}}));
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::Interstitial);
    EXPECT_TRUE(Sdk().IsRewardedAdReady(UnitA)) << "a failed display used the ad up";
}

TEST_F(AdMediationSdkTest, BannerIsCreatedHiddenAtItsPlaceAndShownOrHidden) {
    Screen::SetSize(1080, 2340);
    Screen::SetDpi(480.0f); // 3 pixels to the dp
    Initialise();
    Sdk().CreateBanner(UnitB, BannerPosition::BottomCenter);
    ASSERT_EQ(Sdk().banners().size(), 1u);
    const AdBanner& banner = Sdk().banners()[0];
    EXPECT_FALSE(banner.visible);
    ScreenRect r = Sdk().BannerRect(banner);
    // At 3 pixels to the dp, 320 by 50 dp is 960 by 150 pixels. Centred, x is (1080 - 960) / 2 =
    // 60; y is 0 at the bottom, so it counts upwards.
    EXPECT_FLOAT_EQ(r.width, 960.0f);
    EXPECT_FLOAT_EQ(r.height, 150.0f);
    EXPECT_FLOAT_EQ(r.x, 60.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    Sdk().ShowBanner(UnitB);
    EXPECT_TRUE(Sdk().banners()[0].visible);
    Sdk().HideBanner(UnitB);
    EXPECT_FALSE(Sdk().banners()[0].visible);
    // Narrower than a banner: as wide as the screen.
    Screen::SetSize(300, 600);
    // The rectangle follows the screen's present size, so a resize needs no new banner. Without
    // the limit on width, x would be (300 - 960) / 2 = -330.
    r = Sdk().BannerRect(Sdk().banners()[0]);
    EXPECT_FLOAT_EQ(r.width, 300.0f);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
}

TEST_F(AdMediationSdkTest, ShowingABannerNeverCreatedIsAnError) {
    Initialise();
    Sdk().ShowBanner(UnitB);
    EXPECT_TRUE(Sdk().banners().empty());
    ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
    // The message may not contain the whole identifier.
    EXPECT_EQ(log.Messages(LogLevel::Error)[0].find(UnitB), std::string::npos);
}

TEST_F(AdMediationSdkTest, MediationDebuggerListsTheUnitsAsTheyChangeWithoutTheirIdentifiers) {
    // Opens without a key or initialisation.
    Sdk().ShowMediationDebugger();
    ASSERT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);
    // Reads the overlay's lines afresh on each call, so later checks see the current text.
    auto has = [&](const std::string& text) {
        for (const std::string& l : Sdk().overlay().lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("not initialised (no SDK key)"));
    Sdk().CloseOverlay();
    // Half a second of latency keeps the interstitial loading while the debugger's first lines are
    // checked.
    Initialise(0.5f, 1.0f);
    Sdk().LoadInterstitial(UnitA);
    Sdk().CreateBanner(UnitB, BannerPosition::BottomCenter);
    Sdk().ShowMediationDebugger();
    EXPECT_TRUE(has("SDK: initialised"));
    EXPECT_TRUE(has("interstitial ****" + UnitA.substr(UnitA.size() - 4) + ": loading"));
    EXPECT_TRUE(has("banner ****" + UnitB.substr(UnitB.size() - 4) + ": hidden at the bottom centre"));
    // The debugger stays open meanwhile: its line must change from loading to ready without
    // reopening it.
    StepUntil([&] { return Sdk().IsInterstitialReady(UnitA); });
    EXPECT_TRUE(has(": ready"));
    EXPECT_FALSE(has(UnitA));
    EXPECT_FALSE(has(UnitB));
    // An ad does not open over the debugger; a press closes it.
    Sdk().ShowInterstitial(UnitA);
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);
    Input::BeginTouch(1, {1, 1});
    Step();
    EXPECT_FALSE(Sdk().overlayShowing());
}

TEST_F(AdMediationSdkTest, HandlersThatUnsubscribeWhileRaisedAreNotCalledAgain) {
    SdkEvent<int> event;
    std::vector<std::string> calls;
    // Declared ahead because the first handler needs it before the second subscription returns its
    // id; it is filled in by the time of the first Raise.
    uint32_t second = 0;
    uint32_t first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);
        event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    // The first handler removes the second before its turn and adds a late one, which must wait
    // for the next raise. Hence "first 1" alone now, and "late 2" once first is gone.
    event.Raise(1);
    event.Unsubscribe(first);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late 2"}));
    EXPECT_EQ(event.handlerCount(), 1u);
}

TEST_F(AdMediationSdkTest, SteadyFramesAllocateNothingWhileLoadingOrShowing) {
    Initialise(0.0f, 1.0f);
    // Raised after initialising, so start-up is quick but the loads stay pending for 300 frames,
    // longer than the 122 stepped until the check below.
    Sdk().SetSettings({5.0f, 1.0f});
    Sdk().LoadInterstitial(UnitA);
    Sdk().LoadRewardedAd(UnitB);
    // Lets first-use allocations happen before counting starts.
    Step(2);
    {
        support::CountAllocations counting;
        Step(120);
        EXPECT_EQ(counting.count(), 0u) << "while loading";
    }
    // Proves that the counted frames really were frames with loads pending.
    ASSERT_EQ(Sdk().pendingEvents(), 2u);
    // 122 frames plus 180 makes 302, just past the 300 of the latency.
    StepSeconds(3.0f); // the answers come
    ASSERT_TRUE(Sdk().IsInterstitialReady(UnitA));
    Sdk().ShowMediationDebugger();
    Step(2);
    {
        support::CountAllocations counting;
        Step(120);
        EXPECT_EQ(counting.count(), 0u) << "with the debugger up";
    }
}
