// The ball's hit effects: a pool made by its initialisation, played on request, replaced when
// the ball is initialised again.
#include "game/ball/BallFixture.h"

#include "core/Transform.h"

TEST_F(BallTest, InitialisingMakesOnePoolOfHitEffectsAndAHitPlaysOne) {
    ASSERT_NE(ball, nullptr);
    const game::FxPlayer* fx = ball->hitFxPlayer();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->pool().size(), 5u);
    engine::Transform* root = fx->pool()[0]->transform().parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount(), 5u);

    ball->PlayHitFx();
    Step();
    EXPECT_EQ(ball->hitFxPlayer()->playList().size(), 1u);
    EXPECT_EQ(ball->hitFxPlayer()->pool().size(), 4u);

    // A second initialisation replaces the pool instead of adding five more clones.
    ball->Initialize();
    Step();
    EXPECT_EQ(root->childCount(), 5u);
    EXPECT_EQ(ball->hitFxPlayer()->pool().size(), 5u);
    EXPECT_TRUE(log.entries().empty()) << log.Messages()[0];
}
