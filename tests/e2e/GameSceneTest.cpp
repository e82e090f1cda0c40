#include "support/GameTest.h"

#include "core/Screen.h"
#include "core/Transform.h"

#include <cmath>

using namespace engine;

namespace {

/// Index of the first captured message containing `text` at or after `from`, or -1.
int Find(const std::vector<std::string>& messages, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < messages.size(); ++i)
        if (messages[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

} // namespace

class GameSceneTest : public GameTest {};

// The whole game, headless: a finger drags over the screen while the level is played (a swerve
// each way and a push forward), the ball reaches the goal, the level-complete sequence runs
// and the next level is set up.
TEST_F(GameSceneTest, ALevelWonByADragLogsTheLevelLoopWithoutErrors) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    ASSERT_TRUE(w > 0 && h > 0);

    auto logged = [this](const char* text) { return log.Contains(text); };
    int frames = 0;
    while (!logged("[Presenter] Start Level") && frames++ < 120)
        Step();
    ASSERT_TRUE(logged("[Presenter] Start Level"));

    Vec2 finger{w * 0.5f, h * 0.25f};
    Input::BeginTouch(0, finger);
    Step();
    for (int i = 0; i < 240 && !logged("[GoalView] JustGoaled"); ++i) {
        // Sideways there and back, and a little upward (faster) on the way.
        finger.x = w * 0.5f + w * 0.15f * std::sin(static_cast<float>(i) * 0.05f);
        finger.y = std::min(finger.y + 1.0f, h * 0.9f);
        Input::MoveTouch(0, finger);
        Step();
    }
    Input::EndTouch(0);
    frames = 0;
    while (!logged("[Presenter] Complete Level") && !logged("[Presenter] Failed Level") && frames++ < 60 * 30)
        Step();
    ASSERT_TRUE(logged("[Presenter] Complete Level")) << "the level was not won";
    StepSeconds(5.0f);

    const auto& messages = log.Messages();
    const int start = Find(messages, "[Presenter] Start Level");
    const int goal = Find(messages, "[GoalView] JustGoaled");
    const int complete = Find(messages, "[Presenter] Complete Level");
    ASSERT_GE(goal, 0);
    EXPECT_LT(start, goal);
    EXPECT_LT(goal, complete);
    EXPECT_GE(Find(messages, "[Presenter] Start Level", static_cast<size_t>(complete)), 0)
        << "the next level did not start";
    EXPECT_EQ(Find(messages, "[Presenter] Failed Level"), -1);
    const auto errors = log.Messages(LogLevel::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
