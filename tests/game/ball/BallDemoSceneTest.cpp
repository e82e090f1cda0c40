// The demo scene loads cleanly and its ball, rolling under the camera rig, is painted by the
// coloured volumes it rolls into.
#include "support/GameTest.h"

#include "game/CameraView.h"
#include "game/PaintMixer.h"
#include "game/PlayerView.h"
#include "game/PlayerViewDemo.h"

using namespace engine;

TEST_F(GameTest, BallDemoRollsThePaintedBallUnderTheCamera) {
    ASSERT_TRUE(app->LoadScene("Demos/BallDemo"));
    auto* ball = scene().FindFirst<game::PlayerView>();
    auto* driver = scene().FindFirst<game::PlayerViewDemo>();
    auto* rig = scene().FindFirst<game::CameraView>();
    ASSERT_TRUE(ball && driver && rig);
    Step(260);
    EXPECT_TRUE(log.entries().empty()) << log.Messages()[0];
    EXPECT_GE(driver->stamps(), 3);
    EXPECT_TRUE(ball->drawn());
    EXPECT_TRUE(ball->onFloor());
    EXPECT_GT(ball->rigidbodyPosition().z, 25.0f);
    // The rig keeps behind and above the ball.
    Vec3 behind = rig->transform().position() - ball->transform().position();
    EXPECT_LT(behind.z, -3.0f);
    EXPECT_GT(behind.y, 2.0f);
    // Several colours on the kept paint.
    int coloured = 0;
    for (const Color& c : ball->paint()->mainTexture()->GetPixels())
        coloured += (c.r < 0.5f || c.g < 0.5f || c.b < 0.5f) ? 1 : 0;
    EXPECT_GT(coloured, 1000);
}
