/*
 * Plays the real game scene for three seconds and checks where the ball has got to.
 */
#include "support/GameTest.h"

#include "game/PlayerView.h"
#include "physics/Rigidbody.h"

using namespace engine;

class DemoSceneTest : public GameTest {};

TEST_F(DemoSceneTest, TheGameSceneLoadsWithoutErrorsAndThrowsTheBallDownTheCourse) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    SceneObject* ball = scene().FindObject("Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->GetComponent<Rigidbody>(), nullptr);
    StepSeconds(3.0f);
    EXPECT_TRUE(log.Contains("[Presenter] Start Level"));
    EXPECT_GT(ball->transform().position().z, 5.0f);
    // Down the chute by now: rolling on a floor or afloat, not sinking.
    auto* view = ball->GetComponent<game::PlayerView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->onFloor() || view->enteredWater());
    EXPECT_GT(ball->transform().position().y, -8.6f) << "the ball floats on the water";
    // The first check covers loading; this one covers the simulated seconds as well.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}
