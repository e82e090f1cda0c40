// Each level played headless by a ball driven as the presenter drives it: left alone it rolls
// down the centre line, floats across every pool onto its ramp and reaches the goal; steered
// out of a pool sideways it is lost.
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

TEST_P(LevelTraversalTest, LeftAloneTheBallFloatsAcrossEveryWaterStretchToTheGoal) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    StartRun([](game::PlayerView&) { return Vec2{0, 0}; });
    Step(1);
    // The z ranges of the water stretches, from their water volumes.
    std::vector<Span> waters;
    for (Collider* w : Tagged("Water"))
        waters.push_back({w->bounds().min().z + 2.0f, w->bounds().max().z - 2.0f});
    std::vector<bool> afloat(waters.size(), false);
    // Within a radius and a half of the water plane: in the water, not on a deck or a lane.
    constexpr float AfloatBelow = WaterY + 1.5f * game::PlayerView::Radius;
    float lowest = 0.0f;
    float start = Time::time();
    while (!level->goaled() && !fail->failed() && Time::time() - start < 90.0f) {
        Step();
        Vec3 p = ball->rigidbodyPosition();
        lowest = std::min(lowest, p.y);
        for (size_t i = 0; i < waters.size(); ++i)
            if (p.z > waters[i].lo && p.z < waters[i].hi && p.y < AfloatBelow) afloat[i] = true;
    }
    float seconds = Time::time() - start;
    std::printf("[Levels] %s left alone: %s after %.1f s, lowest at y %.2f, %d people killed\n",
                LevelName(n).c_str(), level->goaled() ? "goal" : (fail->failed() ? "fell" : "neither"),
                seconds, lowest, killed);
    EXPECT_TRUE(level->goaled()) << "ball at z " << ball->rigidbodyPosition().z;
    EXPECT_FALSE(fail->failed());
    EXPECT_TRUE(enteredWater);
    // Afloat, not sunk: the ball's centre stays within a radius of the water plane.
    EXPECT_GT(lowest, -8.6f);
    // Afloat in every stretch whose centre line has no lane where the deck stops, the first
    // among them. (A lane that stops short of the far side may throw the ball onto the ramp.)
    ASSERT_FALSE(afloat.empty());
    std::vector<Bounds> floors = FloorBounds();
    for (size_t i = 0; i < waters.size(); ++i)
        if (!Floored(floors, 0.0f, waters[i].lo + 1.0f)) {
            EXPECT_TRUE(afloat[i]) << "stretch " << i;
        }
    EXPECT_TRUE(afloat.front());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
}

TEST_P(LevelTraversalTest, SteeredSidewaysInTheWaterTheBallIsLostOffTheCourse) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    StartRun([](game::PlayerView& b) { return Vec2{b.enteredWater() ? 0.05f : 0.0f, 0}; });
    float seconds = RunToEnd(30.0f);
    Vec3 p = ball->rigidbodyPosition();
    EXPECT_TRUE(fail->failed()) << "after " << seconds << " s at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_FALSE(level->goaled());
    // Lost where it crossed the edge, still afloat.
    EXPECT_GT(p.x, FailInnerX - game::PlayerView::Radius - 0.5f);
    EXPECT_GT(p.y, -8.6f);
}
