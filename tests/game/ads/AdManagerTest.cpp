#include "AdTestSupport.h"

#include "core/Screen.h"
#include "services/AttributionSdk.h"

#include <cstdlib>

using namespace engine;
using namespace adtest;
using game::AdManager;

class AdManagerTest : public AdTest {};

TEST_F(AdManagerTest, StartsTheSdkAtCreationAndLoadsBothKindsOnceItIsReady) {
    AdManager* m = MakeManager();
    EXPECT_TRUE(m->isSdkInit()) << "set when initialisation is asked for, not when it completes";
    // Creating the manager steps no frame, so the request is made but its completion is still
    // pending. The first step completes it and asks for both loads, and the second makes the ads
    // ready.
    EXPECT_FALSE(Sdk().isInitialized());
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 0);
    ASSERT_EQ(AttributionSdk::Of(scene()).connections().size(), 1u);
    Step();
    EXPECT_TRUE(Sdk().isInitialized());
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 1);
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Rewarded), 1);
    Step();
    EXPECT_TRUE(Sdk().IsInterstitialReady(InterstitialId));
    EXPECT_TRUE(Sdk().IsRewardedAdReady(RewardedId));
}

TEST_F(AdManagerTest, AFailedLoadIsRetriedOnceThreeSecondsLaterEachTime) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        app = std::make_unique<Application>();
        MakeManager({}, 0.0f, 0.0f);
        std::vector<uint64_t> failures, requests;
        auto& events = format == AdFormat::Rewarded ? Sdk().rewarded : Sdk().interstitial;
        events.onAdLoadFailed.Subscribe(
            [&](const std::string&, const AdErrorInfo&) { failures.push_back(Time::frameCount()); });
        int seen = 0;
        // Seven seconds of frames hold the first load and the retries at about 3 and 6 seconds. A
        // fourth load would fall after 9 seconds, outside the loop.
        for (int frame = 0; frame < 60 * 7; ++frame) {
            // The SDK gives only a running total of requests, so each rise is noted with the frame
            // in which it was seen.
            Step();
            for (; seen < Sdk().loadRequests(format); ++seen)
                requests.push_back(Time::frameCount());
        }
        // Loads at start-up, then 3 s (180 frames) after each failure, which comes a frame
        // after its load.
        ASSERT_EQ(requests.size(), 3u) << ToString(format);
        ASSERT_EQ(failures.size(), 3u) << ToString(format);
        for (size_t i = 0; i + 1 < requests.size(); ++i) {
            EXPECT_EQ(failures[i], requests[i] + 1);
            // Summed frame times may fall just short of three seconds at frame 180, so one frame
            // more is allowed.
            EXPECT_GE(requests[i + 1] - failures[i], 180u);
            EXPECT_LE(requests[i + 1] - failures[i], 181u);
        }
    }
}

TEST_F(AdManagerTest, AScheduledRetryGoesWithTheManager) {
    AdManager* m = MakeManager({}, 0.0f, 0.0f);
    Step(10);
    ASSERT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 1);
    // The load has failed by now and a retry is waiting. Five seconds is longer than the retry
    // delay, so a retry that outlived the manager would raise the count to 2.
    scene().Destroy(&m->sceneObject());
    StepSeconds(5.0f);
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 1);
    // The manager must also leave the SDK's events, which stay alive after it and would otherwise
    // call into a destroyed component.
    EXPECT_EQ(Sdk().interstitial.onAdLoadFailed.handlerCount(), 0u);
    EXPECT_EQ(Sdk().onSdkInitialized.handlerCount(), 0u);
}

TEST_F(AdManagerTest, AShownAdIsLoadedAgainWhenClosedOrWhenItFailsToDisplay) {
    AdManager* m = MakeManager();
    Step(2);
    ASSERT_TRUE(m->TryShowInterstitial());
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::Interstitial);
    EXPECT_FALSE(m->TryShowInterstitial()) << "nothing is ready while it shows";
    Step();
    // The rewarded ad is ready but cannot show over the interstitial: loaded again at once.
    const int rewardedLoads = Sdk().loadRequests(AdFormat::Rewarded);
    // True means that a ready ad was handed to the SDK, not that it appeared. The failure to
    // display arrives with the next step and triggers the reload.
    EXPECT_TRUE(m->TryShowRewardedAd());
    Step();
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Rewarded), rewardedLoads + 1);
    // The player closes the interstitial: hidden, then a load at once.
    Input::BeginTouch(1, {540, 960});
    Step();
    // The overlay goes in the frame of the touch, but the manager asks for the new load one frame
    // later, so the count is still 1 here. One more step makes that load ready.
    EXPECT_FALSE(Sdk().overlayShowing());
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 1);
    Step();
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 2);
    Step();
    EXPECT_TRUE(Sdk().IsInterstitialReady(InterstitialId));
    EXPECT_TRUE(m->TryShowInterstitial());
}

TEST_F(AdManagerTest, TryToShowWhileNothingIsReadyChangesNothing) {
    AdManager* m = MakeManager({}, 1.0f, 1.0f);
    Step(30); // initialised, loads under way
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_FALSE(m->TryShowRewardedAd());
    EXPECT_FALSE(Sdk().overlayShowing());
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 0);
}

TEST_F(AdManagerTest, TheBannerIsCreatedAtTheBottomCentreAndShownWhenSoConfigured) {
    for (bool automatic : {true, false}) {
        app = std::make_unique<Application>();
        AdManager* m = MakeManager({}, 0.0f, 1.0f, automatic);
        // The banner can't exist before the SDK has initialised, which takes the first step. With
        // the automatic setting off it is still created, only hidden, so that ShowBanner has
        // something to reveal.
        EXPECT_TRUE(Sdk().banners().empty());
        Step();
        ASSERT_EQ(Sdk().banners().size(), 1u);
        const AdBanner& b = Sdk().banners()[0];
        EXPECT_EQ(b.adUnitId, BannerId);
        EXPECT_EQ(b.position, BannerPosition::BottomCenter);
        EXPECT_EQ(b.visible, automatic);
        m->ShowBanner();
        EXPECT_TRUE(Sdk().banners()[0].visible);
    }
}

TEST_F(AdManagerTest, EmptyValuesSwitchTheirFeaturesOff) {
    Config config;
    // Without an SDK key nothing is started, although the ad unit identifiers are still set. The
    // show calls must then return false and ShowBanner must create nothing, while the debugger can
    // still be opened.
    config.sdk.clear();
    AdManager* m = MakeManager(config);
    StepSeconds(5.0f);
    EXPECT_FALSE(m->isSdkInit());
    EXPECT_FALSE(Sdk().isInitialized());
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial) + Sdk().loadRequests(AdFormat::Rewarded), 0);
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_FALSE(m->TryShowRewardedAd());
    m->ShowBanner();
    EXPECT_TRUE(Sdk().banners().empty());
    m->ShowMediationDebugger();
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);

    // Replacing the application ends the old scene and the manager in it, so m must not be used
    // again until it is reassigned below.
    app = std::make_unique<Application>();
    config = Config();
    config.interstitial.clear();
    config.banner.clear();
    config.attribution.clear();
    m = MakeManager(config);
    StepSeconds(1.0f);
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Interstitial), 0);
    // Each value switches off only its own feature: rewarded ads still load although the
    // interstitial, banner and attribution values are empty.
    EXPECT_EQ(Sdk().loadRequests(AdFormat::Rewarded), 1);
    EXPECT_TRUE(Sdk().banners().empty());
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_TRUE(AttributionSdk::Of(scene()).connections().empty());
    // Resuming normally connects the attribution SDK again, so this path too must respect the
    // empty key.
    app->SetPaused(true);
    app->SetPaused(false);
    EXPECT_TRUE(AttributionSdk::Of(scene()).connections().empty());
    // An empty value is a valid choice, so it must not be logged as an error.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

TEST_F(AdManagerTest, ResumingConnectsTheAttributionSdkAgainAndPausingNever) {
    MakeManager();
    auto& connections = AttributionSdk::Of(scene()).connections();
    ASSERT_EQ(connections.size(), 1u);
    // The list begins with the connection made at creation. In round 1 the pause leaves it at 1
    // and the resume makes it 2; in round 2 the pause leaves 2 and the resume makes 3.
    for (size_t round = 1; round <= 2; ++round) {
        Step(5);
        app->SetPaused(true);
        EXPECT_EQ(connections.size(), round);
        Step(5);
        app->SetPaused(false);
        EXPECT_EQ(connections.size(), round + 1);
    }
    // Reconnecting must reuse the same instance instead of making a new one.
    EXPECT_EQ(connections.back().instance, connections.front().instance);
}

// Holds fingers on the screen and counts how often the debugger is asked for. A corner is a
// quarter of the width by a quarter of the height, rounded down to whole pixels, so on this screen
// the right corners start at x = 811 and the top ones at y = 1755.
class FourCornerGestureTest : public AdTest {
protected:
    void SetUp() override { Screen::SetSize(1081, 2340); } // qw 270, qh 585
    // Fingers are numbered from 1 in list order, so a test can move the fourth touch as finger 4.
    void Hold(const std::vector<Vec2>& touches) {
        for (size_t i = 0; i < touches.size(); ++i)
            Input::BeginTouch(static_cast<int>(i) + 1, touches[i]);
    }
    /// Frames (counted from the first held one) on which the debugger was asked for.
    std::vector<int> OpensOver(int frames, AdManager& m, float* maxHeld = nullptr) {
        std::vector<int> opens;
        // Starts from the requests made so far, so a second call on the same manager reports only
        // new openings, with frames counted from 1 again.
        int seen = Sdk().mediationDebuggerRequests();
        for (int f = 1; f <= frames; ++f) {
            Step();
            // Keeps the highest held time seen, since the value falls back to zero when the
            // gesture opens or breaks.
            if (maxHeld) *maxHeld = std::max(*maxHeld, m.debuggerTime());
            if (Sdk().mediationDebuggerRequests() > seen) {
                seen = Sdk().mediationDebuggerRequests();
                opens.push_back(f);
                EXPECT_EQ(m.debuggerTime(), 0.0f) << "held time kept after opening";
            }
        }
        return opens;
    }
};

TEST_F(FourCornerGestureTest, FourCornersHeldOverTenSecondsOpenTheDebuggerOnceAndAgainEveryTen) {
    AdManager* m = MakeManager();
    // At the inclusive edges of each corner.
    Hold({{270, 1755}, {811, 1755}, {270, 585}, {811, 585}});
    float held = 0.0f;
    auto opens = OpensOver(630, *m, &held); // 10.5 s at 60 frames a second
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_GE(opens[0], 600);
    EXPECT_LE(opens[0], 601);
    // The peak shows that the time really built up to ten seconds before it was reset.
    EXPECT_GT(held, 9.95f);
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);
    EXPECT_TRUE(Sdk().overlayShowing()) << "the held fingers closed it";
    opens = OpensOver(600, *m);
    ASSERT_EQ(opens.size(), 1u);
    // The first run went on for about 30 frames after the opening, and those already count towards
    // the next ten seconds. That leaves about 570 of the 600 frames, give or take one for
    // rounding.
    EXPECT_GE(opens[0], 569);
    EXPECT_LE(opens[0], 571);
}

TEST_F(FourCornerGestureTest, OtherHoldsNeverOpenIt) {
    struct Case {
        const char* what;
        std::vector<Vec2> touches;
    };
    // Exactly one finger in each corner is required. The last two cases miss by one pixel: 271 is
    // past the left limit of 270, and 1754 is under the top limit of 1755.
    const Case cases[] = {
        {"two in one corner", {{0, 2340}, {10, 2300}, {0, 0}, {1081, 0}}},
        {"five covering all corners", {{0, 2340}, {1081, 2340}, {0, 0}, {1081, 0}, {540, 1170}}},
        {"three corners", {{0, 2340}, {1081, 2340}, {0, 0}}},
        {"one a pixel inside the left edge", {{271, 2340}, {1081, 2340}, {0, 0}, {1081, 0}}},
        {"one a pixel below the top", {{0, 1754}, {1081, 2340}, {0, 0}, {1081, 0}}},
    };
    for (const Case& c : cases) {
        app = std::make_unique<Application>();
        Screen::SetSize(1081, 2340);
        AdManager* m = MakeManager();
        Hold(c.touches);
        float held = 0.0f;
        EXPECT_TRUE(OpensOver(660, *m, &held).empty()) << c.what;
        // The time must not even start for these touches. Checking only for openings would also
        // pass if it built up slowly.
        EXPECT_EQ(held, 0.0f) << c.what;
    }
}

TEST_F(FourCornerGestureTest, ABreakStartsTheCountAgain) {
    AdManager* m = MakeManager();
    Hold({{0, 2340}, {1081, 2340}, {0, 0}, {1081, 0}});
    EXPECT_TRUE(OpensOver(540, *m).empty()); // 9 s
    Input::MoveTouch(4, {540, 1170});        // off its corner for one frame
    Step();
    EXPECT_EQ(m->debuggerTime(), 0.0f);
    Input::MoveTouch(4, {1081, 0});
    // Nine seconds were held before the break. If they had been kept, the debugger would open
    // after about 60 frames, so an opening no earlier than frame 600 proves a full restart.
    auto opens = OpensOver(620, *m);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_GE(opens[0], 600);
}

TEST_F(FourCornerGestureTest, SwitchedOffTheGestureNeverOpensButTheButtonStillDoes) {
    AdManager* m = MakeManager({}, 0.0f, 1.0f, true, false);
    Hold({{0, 2340}, {1081, 2340}, {0, 0}, {1081, 0}});
    float held = 0.0f;
    // 1300 frames are more than 21 seconds, long enough for two openings if the gesture were on.
    EXPECT_TRUE(OpensOver(1300, *m, &held).empty());
    EXPECT_EQ(held, 0.0f);
    m->ShowMediationDebugger();
    EXPECT_EQ(Sdk().overlay().kind, AdOverlay::Kind::MediationDebugger);
}

namespace {
/// Sets environment variables for its lifetime.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values)
        : _values(std::move(values)) {
        // Existing values are overwritten. The destructor unsets the same names, so after the
        // scope they are absent whatever they held before.
        for (auto& [name, value] : _values)
            setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto& [name, value] : _values)
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::string>> _values;
};
} // namespace

TEST_F(AdManagerTest, KeysAndIdentifiersNeverReachTheLogOrTheScreen) {
    // The variables must be set before the manager is added, because it reads them while starting
    // up.
    ScopedEnvironment env({{"ROLLPAINT_AD_SDK_KEY", SdkKey},
                           {"ROLLPAINT_INTERSTITIAL_AD_UNIT_ID", InterstitialId},
                           {"ROLLPAINT_REWARDED_AD_UNIT_ID", RewardedId},
                           {"ROLLPAINT_BANNER_AD_UNIT_ID", BannerId},
                           {"ROLLPAINT_ATTRIBUTION_API_KEY", AttributionKey}});
    Sdk().SetSettings({0.1f, 1.0f});
    // The whole start-up, as the scene makes it: the manager reads the deployment settings.
    auto* m = Create("Ads")->AddComponent<AdManager>();
    // Proves that the manager took its key from the environment. Otherwise the searches below
    // would look for values it had never held.
    ASSERT_EQ(m->config()->sdkKey(), SdkKey);
    std::vector<std::string> shown;
    // Copies the overlay's lines while it is up, because the next overlay replaces them.
    auto look = [&] {
        for (const std::string& l : Sdk().overlay().lines)
            shown.push_back(l);
    };
    StepSeconds(1.0f);
    ASSERT_TRUE(m->TryShowInterstitial());
    look();
    Input::BeginTouch(1, {5, 5});
    StepSeconds(1.0f);
    m->ShowMediationDebugger();
    look();
    Input::EndTouch(1);
    Step();
    // A pause and resume connects the attribution SDK once more, so the messages of that path are
    // searched as well.
    app->SetPaused(true);
    app->SetPaused(false);
    // A search through empty lists would pass without proving anything, so both must hold text
    // first.
    ASSERT_FALSE(shown.empty());
    ASSERT_GE(log.Messages().size(), 8u);
    for (const std::string& secret : {SdkKey, InterstitialId, RewardedId, BannerId, AttributionKey}) {
        // No run of eight of its characters, so neither the value nor a long piece of it.
        for (size_t at = 0; at + 8 <= secret.size(); at += 4) {
            // The pieces start at every fourth character, so a leaked stretch of eleven characters
            // contains at least one whole piece: characters 3 to 13 include the piece from 4 to
            // 11.
            const std::string piece = secret.substr(at, 8);
            for (const std::string& line : log.Messages())
                EXPECT_EQ(line.find(piece), std::string::npos) << line;
            for (const std::string& line : shown)
                EXPECT_EQ(line.find(piece), std::string::npos) << line;
        }
    }
}
