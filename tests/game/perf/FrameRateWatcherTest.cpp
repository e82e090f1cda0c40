#include "perf/FrameRateWatcher.h"
#include "support/GameTest.h"

#include "core/Screen.h"

using namespace engine;
using game::FrameRateWatcher;

namespace {
/// The owner the watcher expects: Update once per frame.
struct WatcherOwner : Component {
    // Null between adding the component and the assignment in Watch, hence the check in Update.
    std::unique_ptr<FrameRateWatcher> watcher;
    void Update() override {
        if (watcher) watcher->Update();
    }
};
} // namespace

class FrameRateWatcherTest : public GameTest {
protected:
    FrameRateWatcher& Watch(int width, int height) {
        // The size has to be set before the watcher is made, because the watcher takes its aspect
        // from the screen at creation.
        Screen::SetSize(width, height);
        _owner = AddTo<WatcherOwner>("Watcher");
        _owner->watcher = std::make_unique<FrameRateWatcher>();
        return *_owner->watcher;
    }
    std::pair<int, int> Resolution() const { return {Screen::renderWidth(), Screen::renderHeight()}; }
    WatcherOwner* _owner = nullptr;
};

// Both sides scale by the square root of target over measured frame time, so the pixel count
// follows the ratio. At 0.05 s against 1/60 s the ratio is 1/3 and its root 0.577: 1080 x 2340
// becomes 623.5 x 1351, rounded up to 624 x 1351. At 1/45 s the window is measured and logged, but
// the size stays.
TEST_F(FrameRateWatcherTest, AWindowOfSlowFramesLowersTheResolutionByTheirRatio) {
    struct Case {
        float frameSeconds;
        std::vector<std::string> lines;
        std::pair<int, int> result;
    };
    const Case cases[] = {
        {0.05f, {"ExecuteSetResolution: avgDt=0.050 frames=60", "\t1080x2340 -> 624x1351"}, {624, 1351}},
        {0.1f, {"ExecuteSetResolution: avgDt=0.100 frames=60", "\t1080x2340 -> 441x956"}, {441, 956}},
        {1.0f / 45.0f, {"ExecuteSetResolution: avgDt=0.022 frames=60"}, {1080, 2340}},
    };
    for (const Case& c : cases) {
        // A new Application per case drops the previous case's owner, so only one watcher is
        // running and logging.
        app = std::make_unique<Application>();
        log.Clear();
        FrameRateWatcher& w = Watch(1080, 2340);
        w.PrepareSetResolution(60);
        Step(60, c.frameSeconds);
        EXPECT_EQ(log.Messages(), c.lines) << c.frameSeconds;
        EXPECT_EQ(Resolution(), c.result) << c.frameSeconds;
        EXPECT_EQ(w.setResolutionFrameTimer(), 0);
        EXPECT_EQ(Screen::width(), 1080) << "the window's size changed";
    }
}

TEST_F(FrameRateWatcherTest, ASecondWindowStopsAtTheFloorOfTheAspectFoundAtCreation) {
    FrameRateWatcher& w = Watch(1080, 2340);
    w.PrepareSetResolution(60);
    Step(60, 0.05f);
    ASSERT_EQ(Resolution(), std::make_pair(624, 1351));
    log.Clear();
    w.PrepareSetResolution(60);
    Step(60, 0.05f);
    // Plain scaling by 0.577 would give about 361 x 781, below the floor. The long side stops at
    // 936 instead, and the short side follows the current aspect: 936 * 624 / 1351 = 432.3,
    // rounded up to 433.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ExecuteSetResolution: avgDt=0.050 frames=60",
                                                        "\t624x1351 -> 433x936"}));
    EXPECT_EQ(Resolution(), std::make_pair(433, 936));
    // Past the floor's short side nothing is measured or changed.
    Screen::SetRenderResolution(432, 936);
    log.Clear();
    // A window of 30 frames is long enough to be evaluated in other tests, so the silence here
    // comes from the size alone.
    w.PrepareSetResolution(30);
    Step(30, 0.1f);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(Resolution(), std::make_pair(432, 936));
    w.RestoreResolution();
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
}

TEST_F(FrameRateWatcherTest, TooShortAWindowOrNoneChangesNothing) {
    FrameRateWatcher& w = Watch(1080, 2340);
    // Ten slow frames end the window without even the measuring line, yet the timer still runs
    // down to 0.
    w.PrepareSetResolution(10);
    Step(10, 0.1f);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
    EXPECT_EQ(w.setResolutionFrameTimer(), 0);
    for (int frames : {0, -5}) {
        w.PrepareSetResolution(frames);
        Step(30, 0.1f);
        EXPECT_TRUE(log.Messages().empty()) << "a window of " << frames << " frames ran";
        EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
    }
}

TEST_F(FrameRateWatcherTest, AWindowEvaluatedEarlyByHandUsesItsFramesSoFar) {
    FrameRateWatcher& w = Watch(1080, 2340);
    w.PrepareSetResolution(600);
    Step(30, 0.05f);
    w.ExecuteSetResolution();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ExecuteSetResolution: avgDt=0.050 frames=30",
                                                        "\t1080x2340 -> 624x1351"}));
    EXPECT_EQ(w.setResolutionFrameTimer(), 0);
    // These frames would have finished the original window of 600; the count of two lines shows
    // that the early call cancelled it.
    Step(600, 0.05f);
    EXPECT_EQ(log.Messages().size(), 2u) << "the window went on after it was evaluated";
}

TEST_F(FrameRateWatcherTest, AFrameOfZeroSecondsMakesTheMeanZeroAndKeepsTheResolution) {
    FrameRateWatcher& w = Watch(1080, 2340);
    w.PrepareSetResolution(30);
    Step(29, 0.05f);
    Step(1, 0.0f);
    // An arithmetic mean would be 29 * 0.05 / 30 = 0.048 s. One frame of zero length must pull the
    // reported mean to 0, and a mean of 0 must not be used for scaling.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ExecuteSetResolution: avgDt=0.000 frames=30"});
    EXPECT_EQ(Resolution(), std::make_pair(1080, 2340));
}

TEST_F(FrameRateWatcherTest, MinimumResolutionKeepsTheAspectRoundedUp) {
    struct Case {
        int width, height;
        std::pair<int, int> floor;
    };
    // The short side becomes 432 in either orientation and the other follows the aspect: 2532 *
    // 432 / 1170 = 934.9, rounded up to 935.
    for (Case c :
         {Case{1080, 2340, {432, 936}}, Case{1170, 2532, {432, 935}}, Case{2340, 1080, {936, 432}}}) {
        app = std::make_unique<Application>();
        FrameRateWatcher& w = Watch(c.width, c.height);
        w.SetMinimumResolution();
        EXPECT_EQ(Resolution(), c.floor) << c.width << "x" << c.height;
        w.RestoreResolution();
        EXPECT_EQ(Resolution(), std::make_pair(c.width, c.height));
    }
}

TEST_F(FrameRateWatcherTest, SmoothedFrameTimesFollowUnscaledAndScaledTime) {
    FrameRateWatcher& w = Watch(1080, 1920);
    Time::SetTimeScale(0.5f);
    // Twenty seconds of equal frames let the smoothing settle. At half time scale the unscaled
    // value tends to 1/30 s and the scaled one to 1/60 s.
    Step(600, 1.0f / 30.0f);
    EXPECT_NEAR(w.frameTime(), 1.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(w.clampedFrameTime(), 1.0f / 60.0f, 1e-5f);
    // One new sample keeps about 95% of the old value at 60 frames a second.
    Time::SetTimeScale(1.0f);
    const float before = w.frameTime();
    Step(1, 1.0f / 60.0f);
    // The weight of the old value is exp(-3 * dt), here exp(-0.05) = 0.951, so the result moves
    // from 0.0333 to about 0.0325.
    const float keep = std::exp(-3.0f / 60.0f);
    EXPECT_NEAR(w.frameTime(), before * keep + (1.0f / 60.0f) * (1.0f - keep), 1e-6f);
}
