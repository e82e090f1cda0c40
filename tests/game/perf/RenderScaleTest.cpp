#include "perf/RenderScale.h"
#include "support/GameTest.h"

#include "core/Screen.h"

#include <cmath>
#include <limits>

using namespace engine;
using game::FrameRateWatcher;
using game::RenderScale;

namespace {
/// Drives the render scale once per frame, as the browser's frame loop does.
struct RenderScaleOwner : Component {
    std::unique_ptr<RenderScale> scale;
    void Update() override { scale->Update(); }
};
} // namespace

class RenderScaleTest : public GameTest {
protected:
    RenderScale& Scale(float scale, int width, int height) {
        Screen::SetSize(width, height);
        _owner = AddTo<RenderScaleOwner>("RenderScale");
        _owner->scale = std::make_unique<RenderScale>(scale);
        return *_owner->scale;
    }
    static std::pair<int, int> Resolution() { return {Screen::renderWidth(), Screen::renderHeight()}; }
    static int Evaluations(const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& l : lines)
            n += l.rfind("ExecuteSetResolution", 0) == 0 ? 1 : 0;
        return n;
    }
    RenderScaleOwner* _owner = nullptr;
};

TEST_F(RenderScaleTest, TheSceneRendersAtTheSetShareOfTheScreenWhichKeepsItsSize) {
    struct Case {
        float scale;
        std::pair<int, int> render;
    };
    const Case cases[] = {
        {0.5f, {390, 844}},
        {0.75f, {585, 1266}},
        {1.0f, {780, 1688}},
        {0.0f, {780, 1688}},
        {-0.5f, {780, 1688}},
        {2.0f, {780, 1688}},
        {std::numeric_limits<float>::quiet_NaN(), {780, 1688}},
        {0.01f, {78, 169}},
    };
    for (const Case& c : cases) {
        app = std::make_unique<Application>();
        Scale(c.scale, 780, 1688);
        Step(3, 1.0f / 60.0f);
        EXPECT_EQ(Resolution(), c.render) << c.scale;
        EXPECT_EQ(Screen::width(), 780) << c.scale;
        EXPECT_EQ(Screen::height(), 1688) << c.scale;
    }
}

TEST_F(RenderScaleTest, SlowFramesStepTheResolutionDownToTheFloorAndThenItStopsMeasuring) {
    RenderScale& s = Scale(1.0f, 780, 1688);
    // The frames right after the start are not measured: a level loading is slow anyway.
    Step(1 + RenderScale::SettleFrames + RenderScale::WindowFrames - 1, 0.1f);
    EXPECT_EQ(Resolution(), std::make_pair(780, 1688));
    Step(1, 0.1f);
    const auto [w, h] = Resolution();
    EXPECT_LT(w, 780);
    EXPECT_GE(std::min(w, h), FrameRateWatcher::minimumSize);
    EXPECT_NEAR(static_cast<float>(h) / static_cast<float>(w), 1688.0f / 780.0f, 0.01f);
    for (int i = 0; i < 5 && s.watching(); ++i)
        Step(RenderScale::WindowFrames, 0.1f);
    EXPECT_FALSE(s.watching()) << "still measuring at " << Screen::renderWidth() << "x"
                               << Screen::renderHeight();
    EXPECT_GE(std::min(Screen::renderWidth(), Screen::renderHeight()), FrameRateWatcher::minimumSize);
    // Done: no more windows, so no more log lines however slow the frames stay.
    const int evaluations = Evaluations(log.Messages());
    Step(10 * RenderScale::WindowFrames, 0.1f);
    EXPECT_EQ(Evaluations(log.Messages()), evaluations);
}

TEST_F(RenderScaleTest, FastFramesKeepTheSetResolution) {
    RenderScale& s = Scale(0.75f, 1080, 2340);
    Step(1 + RenderScale::SettleFrames + 3 * RenderScale::WindowFrames, 1.0f / 60.0f);
    EXPECT_EQ(Resolution(), std::make_pair(810, 1755));
    EXPECT_FALSE(s.watching());
    EXPECT_EQ(Evaluations(log.Messages()), 1);
}

TEST_F(RenderScaleTest, ATurnedScreenTakesTheScaleOfItsNewSizeAndIsWatchedAgain) {
    RenderScale& s = Scale(1.0f, 780, 1688);
    Step(1 + RenderScale::SettleFrames + 2 * RenderScale::WindowFrames, 0.1f);
    ASSERT_LT(Screen::renderWidth(), 780);
    Screen::SetSize(1688, 780);
    Step(1, 0.1f);
    EXPECT_EQ(Resolution(), std::make_pair(1688, 780));
    EXPECT_TRUE(s.watching());
    Step(RenderScale::SettleFrames + RenderScale::WindowFrames, 0.1f);
    EXPECT_LT(Screen::renderHeight(), 780);
    EXPECT_GT(Screen::renderWidth(), Screen::renderHeight()) << "the aspect of the turned screen";
}
