// Each level played headless by a ball driven as the presenter drives it: left alone it rolls
// down the centre line; on the first level it floats across the pool onto its ramp and reaches
// the goal, on every later one the course leaves that line and the ball is lost (off a side, or
// afloat outside the pools) within two minutes. Steered sideways once in the water, it is lost
// off the course's side or as soon as it floats off its pool.
#include "game/levels/LevelFixture.h"

#include "core/Mathf.h"

using namespace engine;

namespace {

struct Span {
    float lo, hi;
};

} // namespace

class LevelTraversalTest : public LevelFixture, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Levels, LevelTraversalTest, ::testing::Range(1, LevelFixture::LevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return LevelFixture::LevelName(info.param);
                         });

TEST_P(LevelTraversalTest, LeftAloneTheBallWinsOnlyTheFirstLevelAndEveryLevelEnds) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    StartRun([](game::PlayerView&) { return Vec2{0, 0}; });
    Step(1);
    // The z ranges of the water stretches, from their water volumes.
    std::vector<Span> waters;
    for (Collider* w : Tagged("Water"))
        waters.push_back({w->bounds().min().z + 2.0f, w->bounds().max().z - 2.0f});
    // Within a radius and a half of the water plane: in the water, not on a deck or a lane.
    constexpr float AfloatBelow = WaterY + 1.5f * game::PlayerView::Radius;
    bool afloatInFirst = false;
    float lowest = 0.0f;
    float start = Time::time();
    while (!level->goaled() && !fail->failed() && Time::time() - start < 120.0f) {
        Step();
        Vec3 p = ball->rigidbodyPosition();
        lowest = std::min(lowest, p.y);
        if (p.z > waters.front().lo && p.z < waters.front().hi && p.y < AfloatBelow) afloatInFirst = true;
    }
    float seconds = Time::time() - start;
    std::printf("[Levels] %s left alone: %s after %.1f s, lowest at y %.2f, %d people killed\n",
                LevelName(n).c_str(), level->goaled() ? "goal" : (fail->failed() ? "lost" : "neither"),
                seconds, lowest, killed);
    const Vec3 p = ball->rigidbodyPosition();
    EXPECT_TRUE(level->goaled() || fail->failed())
        << "neither won nor lost at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_EQ(level->goaled(), n == 1) << "ball at " << p.x << ", " << p.y << ", " << p.z;
    // Afloat, not sunk: the ball's centre stays within a radius of the water plane.
    EXPECT_GT(lowest, -8.6f);
    // The first level's pool has the ball afloat on its way to the ramp.
    if (n == 1) {
        EXPECT_TRUE(afloatInFirst);
    }
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
}

TEST_P(LevelTraversalTest, SteeredSidewaysInTheWaterTheBallIsLostOffTheCourse) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    StartRun([](game::PlayerView& b) { return Vec2{b.enteredWater() ? 0.05f : 0.0f, 0}; });
    float seconds = RunToEnd(60.0f);
    Vec3 p = ball->rigidbodyPosition();
    EXPECT_TRUE(fail->failed()) << "after " << seconds << " s at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_FALSE(level->goaled());
    // Lost afloat (on the right of its pool, or off every pool) if it reached the water, else
    // where the course threw it off its line.
    if (enteredWater) {
        EXPECT_GT(p.y, -8.6f);
        EXPECT_TRUE(p.x > playSpace.max().x - game::PlayerView::Radius ||
                    p.y < WaterY + 1.5f * game::PlayerView::Radius)
            << p.x << ", " << p.y << ", " << p.z;
    } else {
        EXPECT_TRUE(p.x > playSpace.max().x - 1.0f || p.x < playSpace.min().x + 1.0f) << p.x;
    }
}
