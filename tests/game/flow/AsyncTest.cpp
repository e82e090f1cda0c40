/*
 * Checks two ways of waiting for a list of routines. The one-argument CoWait advances the routines
 * itself, one step of one routine per frame, so its length is the sum of their steps. The form
 * that takes a host runs them on that host at the same time, so it lasts as long as the longest
 * and they outlive it. The helper routines write letters to a shared trace, which shows the frame
 * of each advance.
 */
#include "support/GameTest.h"

#include "Utils/Async.h"
#include "game/Async.h"

#include <string>

using namespace engine;

namespace {

struct Host : Component {};

/// A routine of `steps` steps: it logs its name on each advance and yields steps − 1 times.
Routine CoSteps(std::string* trace, char name, int steps) {
    for (int i = 0; i < steps; ++i) {
        *trace += name;
        // No yield follows the last letter, so the routine finishes within that same advance.
        if (i + 1 < steps) co_yield nullptr;
    }
}

Routine CoWaitSecond(std::string* trace) {
    *trace += 'W';
    co_yield WaitForSeconds{1.0f};
    *trace += 'w';
}

Routine CoSeconds(float seconds) {
    co_yield WaitForSeconds{seconds};
}

} // namespace

class AsyncTest : public GameTest {
protected:
    Host* host = AddTo<Host>("host");
};

TEST_F(AsyncTest, KitWaitWithNoRoutinesEndsAtOnce) {
    auto h = host->StartRoutine(game::Async::CoWait({}));
    EXPECT_FALSE(h.IsRunning());
}

// Steps of 2, 1 and 3 give the turns A, B, C, A, C, C: a finished routine drops out of the
// rotation.
TEST_F(AsyncTest, KitWaitAdvancesOneRoutineStepPerFrameInTurn) {
    std::string trace;
    std::vector<Routine> list;
    list.push_back(CoSteps(&trace, 'A', 2));
    list.push_back(CoSteps(&trace, 'B', 1));
    list.push_back(CoSteps(&trace, 'C', 3));
    auto h = host->StartRoutine(game::Async::CoWait(std::move(list)));
    std::vector<std::string> perFrame{trace};
    for (int f = 0; f < 6; ++f) {
        Step();
        perFrame.push_back(trace);
    }
    EXPECT_EQ(perFrame, (std::vector<std::string>{"A", "AB", "ABC", "ABCA", "ABCAC", "ABCACC", "ABCACC"}));
    // The last advance of C came in frame 5; the wait ends in the frame after it.
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(AsyncTest, KitWaitEndsOneFrameAfterTheLastAdvance) {
    std::string trace;
    std::vector<Routine> list;
    list.push_back(CoSteps(&trace, 'A', 1));
    auto h = host->StartRoutine(game::Async::CoWait(std::move(list)));
    EXPECT_EQ(trace, "A");
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(AsyncTest, KitWaitIgnoresAYieldedWaitOfSeconds) {
    std::string trace;
    std::vector<Routine> list;
    list.push_back(CoWaitSecond(&trace));
    auto h = host->StartRoutine(game::Async::CoWait(std::move(list)));
    EXPECT_EQ(trace, "W");
    Step();
    EXPECT_EQ(trace, "Ww"); // at its next turn, one frame later, not a second later
}

TEST_F(AsyncTest, GameWaitRunsRoutinesSideBySideUntilTheLongest) {
    std::vector<Routine> list;
    list.push_back(CoSeconds(1.0f));
    list.push_back(CoSeconds(3.0f));
    const double start = Time::timeAsDouble();
    auto h = host->StartRoutine(game::Async::CoWait(*host, std::move(list)));
    // The ten-second limit keeps a wait that never ends from hanging the test.
    while (h.IsRunning() && Time::timeAsDouble() - start < 10.0)
        Step();
    // One after another the two would take 4 seconds.
    EXPECT_NEAR(Time::timeAsDouble() - start, 3.0, 2.0 * Frame);
}

TEST_F(AsyncTest, GameWaitAbandonedEarlyLeavesItsRoutinesRunning) {
    std::string trace;
    std::vector<Routine> list;
    list.push_back(CoSteps(&trace, 'A', 4));
    auto h = host->StartRoutine(game::Async::CoWait(*host, std::move(list)));
    // By now the routine has made its first advance, so three more frames complete the four
    // letters.
    host->StopRoutine(h);
    Step(3);
    EXPECT_EQ(trace, "AAAA");
}
