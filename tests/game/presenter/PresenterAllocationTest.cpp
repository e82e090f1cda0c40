// A level played again allocates nothing in its frames of play: the presenter steps it
// with people fleeing and dying every few steps, death bursts from the pool, the ball painted
// stamp by stamp and its trail taking on new colours. The first two plays warm the pools up.
#include "game/presenter/PresenterFixture.h"

#include "core/Random.h"
#include "support/AllocationCounter.h"

using namespace engine;
using namespace game;

/// A level by template name.
struct AllocationLevel {
    const char* name;
};

class PresenterAllocationTest : public PresenterFixture,
                                public ::testing::WithParamInterface<AllocationLevel> {
protected:
    PresenterAllocationTest() { model.SetTemplateName(GetParam().name); }

    static constexpr int KillEvery = 4; // physics steps
    static constexpr int PlayFrames = 60;

    /// Kills the level's first living person every KillEvery physics steps, inside the step.
    void KillInPlay() {
        host->beforeStep = [this] {
            if (++_steps % KillEvery != 0 || !presenter->level()) return;
            for (const auto& ref : level().humans())
                if (HumanView* h = ref.get();
                    h && h->state() != HumanView::State::Die && h->state() != HumanView::State::Died) {
                    Kill(*h);
                    ++deaths;
                    return;
                }
        };
    }

    /// Sets the level up and starts it, lets its people start and the ball be thrown, then
    /// plays PlayFrames frames; returns the allocations of those frames.
    uint64_t PlayRound(uint64_t* bullet = nullptr) {
        // Both rounds draw the same numbers, so the second needs no more of any pool or list than
        // the first (the pools grow to the peaks of play, which differ from one play to another).
        Random::InitState(2024);
        rule.Initialize();
        EXPECT_FALSE(SetupLevel());
        StartLevel();
        Step(2);
        uint64_t allocations = 0;
        for (int f = 0; f < PlayFrames; ++f) {
            support::CountAllocations counting;
            Step();
            allocations += counting.count();
            if (bullet) *bullet += counting.bulletCount();
        }
        return allocations;
    }

    int deaths = 0;

private:
    int _steps = 0;
};

TEST_P(PresenterAllocationTest, ALevelPlayedAgainAllocatesNothingInItsFramesOfPlay) {
    KillInPlay();
    // Warm-up: pools, lists, routine frames and the physics solver's arrays reach the sizes
    // this level needs.
    for (int round = 0; round < 2; ++round) {
        PlayRound();
        presenter->DisposeLevel();
        Step();
    }
    deaths = 0;
    uint64_t bullet = 0;
    const uint64_t allocations = PlayRound(&bullet);
    EXPECT_EQ(allocations - bullet, 0u) << "outside Bullet";
    EXPECT_EQ(bullet, 0u) << "in Bullet";
    // The frames were busy ones: people died, which painted the ball and coloured its trail.
    EXPECT_GT(deaths, 10);
    EXPECT_GT(PaintedTexels(), 0);
    EXPECT_FALSE(views().trailFx()->fxViews().empty());
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// Level16 is the busiest level of the list (300 people).
INSTANTIATE_TEST_SUITE_P(Levels, PresenterAllocationTest,
                         ::testing::Values(AllocationLevel{"TestLevel"}, AllocationLevel{"Level08"},
                                           AllocationLevel{"Level16"}),
                         [](const ::testing::TestParamInfo<AllocationLevel>& info) {
                             return std::string(info.param.name);
                         });
