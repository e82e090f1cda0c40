/*
 * Checks how often the kicker turns show requests into interstitials. Each request adds one to a
 * counter, and when the counter reaches the interval the ad is asked for and the counter returns
 * to zero. Run makes the requests against the simulated SDK and records both effects, so the tests
 * can compare whole sequences.
 */
#include "AdTestSupport.h"

#include "ads/AdKicker.h"

using namespace engine;
using namespace adtest;
using game::AdKicker;

class AdKickerTest : public AdTest {
protected:
    /// Makes `requests` requests, each with an interstitial ready; which ones asked for it
    /// (1-based), and the counter after each.
    void Run(AdKicker& kicker, int requests, std::vector<int>& asked, std::vector<int>& counts) {
        for (int r = 1; r <= requests; ++r) {
            // An ad must be ready before the request, or a request that is due would show nothing
            // and look like one that was skipped. A failed assertion leaves only this helper, and
            // the caller then sees short lists.
            StepUntil([&] { return Sdk().IsInterstitialReady(InterstitialId); });
            ASSERT_TRUE(Sdk().IsInterstitialReady(InterstitialId));
            kicker.TryShowInterstitialAd();
            counts.push_back(kicker.tryCount());
            // The overlay is the evidence that an ad was asked for. Closing it keeps it from being
            // counted again on the next request and lets another ad load.
            if (Sdk().overlay().kind == AdOverlay::Kind::Interstitial) {
                asked.push_back(r);
                Sdk().CloseOverlay();
            }
        }
    }
};

TEST_F(AdKickerTest, PacesFromItsDefaults) {
    MakeManager();
    auto* kicker = AddTo<AdKicker>("Kicker");
    EXPECT_EQ(kicker->interval(), 3);
    EXPECT_EQ(kicker->tryCount(), 1);
    std::vector<int> asked, counts;
    Run(*kicker, 6, asked, counts);
    // Starting from 1, the first request gives 2 and the second reaches 3, which asks and resets.
    // After that it takes three requests, so the next is the fifth.
    EXPECT_EQ(counts, (std::vector<int>{2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(asked, (std::vector<int>{2, 5}));
    EXPECT_NE(kicker->adManager(), nullptr);
}

TEST_F(AdKickerTest, AnIntervalOfOneOrLessAsksEveryTime) {
    for (int interval : {1, 0, -3}) {
        // A fresh application for each interval, so no counter or loaded ad carries over.
        app = std::make_unique<Application>();
        MakeManager();
        auto* kicker = AddTo<AdKicker>("Kicker");
        kicker->SetInterval(interval);
        std::vector<int> asked, counts;
        Run(*kicker, 4, asked, counts);
        EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4})) << "interval " << interval;
        EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0})) << "interval " << interval;
    }
}

TEST_F(AdKickerTest, TheConfiguredCountIsWhereItStarts) {
    MakeManager();
    auto* kicker = AddTo<AdKicker>("Kicker");
    kicker->SetInterval(4);
    kicker->SetTryCount(-1);
    std::vector<int> asked, counts;
    Run(*kicker, 7, asked, counts);
    // From -1 it takes five steps to reach 4, so only the fifth request asks, and the last two
    // count from zero again.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(asked, (std::vector<int>{5}));
}

TEST_F(AdKickerTest, WithoutAnAdManagerItReportsAndDoesNotCount) {
    auto* kicker = AddTo<AdKicker>("Kicker");
    kicker->TryShowInterstitialAd();
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(kicker->tryCount(), 1);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"AdManagerが見つかりません", "AdManagerが見つかりません"}));
}
