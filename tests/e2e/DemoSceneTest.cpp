#include "support/GameTest.h"

#include "physics/Rigidbody.h"

using namespace engine;

class DemoSceneTest : public GameTest {};

TEST_F(DemoSceneTest, TheGameSceneLoadsWithoutErrorsAndThrowsTheBallDownTheCourse) {
    ASSERT_TRUE(app->LoadScene("Scene"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    SceneObject* ball = scene().FindObject("Ball");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->GetComponent<Rigidbody>(), nullptr);
    StepSeconds(3.0f);
    EXPECT_TRUE(log.Contains("[Presenter] Start Level"));
    EXPECT_GT(ball->transform().position().z, 5.0f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.1f) << "the ball rolls on the level's floor";
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}
