// Each level played headless by a ball driven as the presenter drives it: left alone it rolls
// down the centre line to the goal or drops where the centre line has no floor, and steered
// along the floors it reaches the goal: every course can be won.
#include "game/levels/LevelFixture.h"

#include "core/Mathf.h"

using namespace engine;

namespace {

struct Span {
    float lo, hi;
};

/// The stretch of floor across the course at `z` that holds `x`, or the nearest one.
Span FloorAcross(const std::vector<Bounds>& floors, float z, float x) {
    std::vector<Span> spans;
    for (const Bounds& b : floors)
        if (z >= b.min().z && z <= b.max().z) spans.push_back({b.min().x, b.max().x});
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.lo < b.lo; });
    std::vector<Span> merged;
    for (Span s : spans)
        if (!merged.empty() && s.lo <= merged.back().hi + 0.01f)
            merged.back().hi = std::max(merged.back().hi, s.hi);
        else
            merged.push_back(s);
    Span best{x, x};
    float bestGap = 1e9f;
    for (Span s : merged) {
        float gap = x < s.lo ? s.lo - x : (x > s.hi ? x - s.hi : 0.0f);
        if (gap < bestGap) bestGap = gap, best = s;
    }
    return best;
}

} // namespace

class LevelTraversalTest : public LevelFixture, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Levels, LevelTraversalTest, ::testing::Range(1, LevelFixture::LevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return LevelFixture::LevelName(info.param);
                         });

TEST_P(LevelTraversalTest, LeftAloneTheBallReachesTheGoalOrDropsWhereTheCentreLineEnds) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    StartRun([](game::PlayerView&) { return Vec2{0, 0}; });
    Step(1);
    std::vector<Bounds> floors = FloorBounds();
    float firstGap = -1;
    for (float z = 0; z < GoalZ() && firstGap < 0; z += 0.25f)
        if (!Floored(floors, 0, z)) firstGap = z;
    float dropZ = -1;
    float start = Time::time();
    while (!level->goaled() && !fail->failed() && Time::time() - start < 60.0f) {
        Step();
        Vec3 p = ball->rigidbodyPosition();
        if (dropZ < 0 && p.y < -1.0f) dropZ = p.z;
    }
    float seconds = Time::time() - start;
    std::printf("[Levels] %s left alone: %s after %.1f s at z %.1f, %d people killed%s\n",
                LevelName(n).c_str(), level->goaled() ? "goal" : (fail->failed() ? "fell" : "neither"),
                seconds, ball->rigidbodyPosition().z, killed, enteredWater ? ", in the water" : "");
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    if (firstGap < 0) {
        EXPECT_TRUE(level->goaled());
        EXPECT_FALSE(fail->failed());
    } else {
        EXPECT_FALSE(level->goaled());
        EXPECT_TRUE(fail->failed());
        EXPECT_GE(dropZ, firstGap);
        EXPECT_LE(dropZ, firstGap + 7.0f); // rolled on past the edge while dropping 1.5 units
        // The ball goes on into the water below and floats there.
        StepSeconds(3.0f);
        EXPECT_TRUE(enteredWater);
        EXPECT_GT(ball->rigidbodyPosition().y, -9.0f);
    }
}

TEST_P(LevelTraversalTest, SteeredAlongTheFloorsTheBallReachesTheGoal) {
    const int n = GetParam();
    ASSERT_NE(Load(n), nullptr);
    std::vector<Bounds> floors;
    // Keeps to the floor a few units ahead, moving sideways only as far as the floor under
    // the ball allows, and brakes while a lane change is due.
    StartRun([&floors](game::PlayerView& b) {
        if (floors.empty()) return Vec2{0, 0};
        Vec3 p = b.rigidbodyPosition();
        Vec3 v = b.body()->velocity();
        Span ahead = FloorAcross(floors, p.z + 5.0f, p.x);
        Span under = FloorAcross(floors, p.z + 1.0f, p.x);
        float wanted = Mathf::Clamp(p.x, ahead.lo + 0.8f, ahead.hi - 0.8f);
        float target = Mathf::Clamp(wanted, under.lo + 0.7f, under.hi - 0.7f);
        float vx = Mathf::Clamp(4.0f * (target - p.x), -8.0f, 8.0f);
        // The drag that gives a sideways force of XDrag × (vx − v.x): the ball's own damping
        // undone, then the change of speed (the ball's force sensitivity is 100).
        constexpr float Drag = game::PlayerView::XDrag;
        float dx = (Drag * v.x + Drag * (vx - v.x)) / (game::PlayerView::HorizontalInputScale * 100.0f);
        float dy = std::fabs(wanted - p.x) > 0.5f ? -0.012f : 0.0f;
        return Vec2{dx, dy};
    });
    Step(1);
    floors = FloorBounds();
    float seconds = RunToEnd(90.0f);
    std::printf("[Levels] %s steered: %s after %.1f s, %d of %zu people killed\n", LevelName(n).c_str(),
                level->goaled() ? "goal" : (fail->failed() ? "fell" : "neither"), seconds, killed,
                level->humans().size());
    EXPECT_TRUE(level->goaled()) << "ball at z " << ball->rigidbodyPosition().z;
    EXPECT_FALSE(fail->failed());
    EXPECT_GT(killed, 0);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
}
