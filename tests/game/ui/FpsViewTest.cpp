/*
 * Feeds frame times to FpsView and checks its smoothed average, its spike figure and the text it
 * writes. Three tests call Sample by hand; the last lets whole frames do it.
 */
#include "perf/FpsView.h"
#include "engine/ui/UiTestKit.h"
#include "ui/Text.h"

using namespace engine;
using game::FpsView;

class FpsViewTest : public GameTest {
protected:
    FpsViewTest() {
        Canvas* canvas = uitest::MakeCanvas(scene());
        SceneObject* o = uitest::MakeElement(scene(), &canvas->sceneObject(), "Fps", {});
        text = o->AddComponent<Text>();
        view = o->AddComponent<FpsView>();
        view->text = text;
    }
    Text* text = nullptr;
    FpsView* view = nullptr;
};

TEST_F(FpsViewTest, ASteadySixtyFramesASecondReadsSixtyForBoth) {
    // Enough samples for the start value to fade out of the smoothing.
    for (int i = 0; i < 600; ++i)
        view->Sample(1.0f / 60.0f);
    EXPECT_NEAR(view->averageFps(), 60.0f, 0.05f);
    EXPECT_NEAR(view->spikeFps(), 60.0f, 0.05f);
    EXPECT_EQ(text->text(), "AVG: 60.0\nSPK: 60.0");
}

TEST_F(FpsViewTest, OneStalledFrameLowersTheSpikeFigureFarMoreThanTheAverage) {
    for (int i = 0; i < 600; ++i)
        view->Sample(1.0f / 60.0f);
    view->Sample(0.5f);
    for (int i = 0; i < 5; ++i)
        view->Sample(1.0f / 60.0f);
    // Mean frame time after the stall: about 0.0165 + 0.05 * 0.483, so AVG near 24; the power
    // mean of order 8 is ruled by 0.5^8, so SPK near 3.
    float avg = view->averageFps(), spk = view->spikeFps();
    // The five normal frames shrink the stall's share to 0.95^5, about 0.77, so the mean is near
    // 0.035 s and the average near 28.
    EXPECT_GT(avg, 20.0f);
    EXPECT_LT(avg, 45.0f);
    EXPECT_LT(spk, 5.0f);
    EXPECT_LT(spk * 4.0f, avg);
    char expected[64];
    std::snprintf(expected, sizeof expected, "AVG: %.1f\nSPK: %.1f", static_cast<double>(avg),
                  static_cast<double>(spk));
    EXPECT_EQ(text->text(), expected);
}

TEST_F(FpsViewTest, HiddenItKeepsSmoothingWithoutWriting) {
    view->Hide();
    EXPECT_FALSE(text->enabled());
    for (int i = 0; i < 600; ++i)
        view->Sample(1.0f / 30.0f);
    EXPECT_EQ(text->text(), "");
    EXPECT_NEAR(view->averageFps(), 30.0f, 0.05f);
    view->Show();
    // One sample after Show is enough to read 30.0, since the hidden samples were smoothed in.
    view->Sample(1.0f / 30.0f);
    EXPECT_EQ(text->text(), "AVG: 30.0\nSPK: 30.0");
}

TEST_F(FpsViewTest, TheFrameHookSamplesTheUnscaledFrameTime) {
    // A scaled frame would last 0.02 * 0.25 = 0.005 s and read 200, so 50 shows that the real
    // frame time is used.
    Time::SetTimeScale(0.25f);
    Step(600, 1.0f / 50.0f);
    EXPECT_NEAR(view->averageFps(), 50.0f, 0.1f);
    EXPECT_EQ(text->text(), "AVG: 50.0\nSPK: 50.0");
}
