// The real game from a cold start (a new application: scene, physics world, broadphase, solver
// and routine scheduler made for it) through the end of its first level: the steady frames of
// that first play and of the same level played again allocate nothing outside Bullet. Everything play needs
// gets its room at the level's load from what the level holds. The ball is steered into the people, so the
// frames see the crowd noticing, fleeing, dying and falling, pins knocked into each other, death bursts and
// the paint; the level ends won or failed. Frames in which a level loads or starts are not steady
// (support::FrameKind).
//
// Left out of the first play's count, and why:
// - the first frame the ball's trail shows in the run: the draw list, the camera order and the
//   paint compositor first size their lists for its renderers then (the render layer sizes them
//   from the renderers enabled, and the trail is enabled by the first paint);
// - Bullet's own allocations, in both plays: its pair cache, island lists and manifold list are
//   private to it and grow the first time a step holds more pairs or contacts than any before
//   (the benchmark bench_game counts them with the rest).
#include "core/Random.h"
#include "game/MultiColorTrailFx.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AllocationCounter.h"
#include "support/GameFrames.h"

#include <gtest/gtest.h>
#include <string>

namespace {

/// 100 s of play at most: every level of the list ends well within it when steered.
constexpr int MaxFrames = 6000;

struct PlayCount {
    uint64_t outsideBullet = 0;
    int steadyFrames = 0;
    bool ended = false;
    std::string allocatingFrames; // "frame:count" of the steady frames that allocated outside Bullet
};

class ColdStartAllocationTest : public ::testing::TestWithParam<const char*> {
protected:
    /// Plays frames from the current level's load until the next load (the level ended).
    PlayCount PlayUntilTheNextLoad() {
        PlayCount r;
        support::FrameKind kind(*gameScene);
        int loads = 0;
        for (int frame = 0; frame < MaxFrames; ++frame) {
            kind.Before();
            const bool trailShownBefore = _trailShown;
            uint64_t all = 0, bullet = 0;
            {
                support::CountAllocations counting;
                steering.Step(*gameScene);
                engine::HeadlessBackend::Run(app, 1);
                all = counting.count();
                bullet = counting.bulletCount();
            }
            _trailShown = _trailShown || Trail().sceneObject().activeSelf();
            if (kind.Loaded() && ++loads == 2) {
                r.ended = true;
                break;
            }
            if (!kind.Steady()) continue;
            ++r.steadyFrames;
            if (!trailShownBefore && _trailShown) continue;
            r.outsideBullet += all - bullet;
            if (all > bullet)
                r.allocatingFrames += " " + std::to_string(frame) + ":" + std::to_string(all - bullet);
        }
        return r;
    }

    game::MultiColorTrailFx& Trail() const { return *gameScene->viewController()->gameViews().trailFx(); }

    engine::Application app;
    game::GameScene* gameScene = nullptr;
    support::BallSteering steering;

private:
    bool _trailShown = false;
};

} // namespace

TEST_P(ColdStartAllocationTest, SteadyFramesOfAFirstPlayAndOfThePlayAgainAllocateNothing) {
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    engine::Random::InitState(7);
    gameScene = app.LoadScene("Scene") ? app.scene().FindFirst<game::GameScene>() : nullptr;
    ASSERT_NE(gameScene, nullptr);
    const int index = gameScene->FindLevel(GetParam());
    ASSERT_GE(index, 0) << GetParam();
    gameScene->SetFirstLevel(index);

    const PlayCount first = PlayUntilTheNextLoad();
    EXPECT_TRUE(first.ended) << "the level ended within the frames played";
    EXPECT_GT(first.steadyFrames, 300);
    EXPECT_EQ(first.outsideBullet, 0u)
        << "steady frames that allocated (frame:count):" << first.allocatingFrames;

    gameScene->PlayLevel(index);
    const PlayCount again = PlayUntilTheNextLoad();
    EXPECT_TRUE(again.ended);
    EXPECT_GT(again.steadyFrames, 300);
    EXPECT_EQ(again.outsideBullet, 0u)
        << "steady frames that allocated (frame:count):" << again.allocatingFrames;
}

// Level16 is the busiest level of the list (300 people), Level15 the one with the most pins;
// Level08 sits in the middle of the list.
INSTANTIATE_TEST_SUITE_P(Levels, ColdStartAllocationTest, ::testing::Values("Level16", "Level15", "Level08"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
