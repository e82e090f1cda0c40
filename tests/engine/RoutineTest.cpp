#include "support/GameTest.h"

#include "core/Component.h"

using namespace engine;

namespace {
struct Host : Component {};

Routine CoCount(int* counter, int steps) {
    for (int i = 0; i < steps; ++i) {
        ++*counter;
        co_yield nullptr;
    }
}
} // namespace

class RoutineTest : public GameTest {};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    auto* host = AddTo<Host>("host");
    int n = 0;
    auto h = host->StartRoutine(CoCount(&n, 3));
    EXPECT_EQ(n, 1);
    Step();
    EXPECT_EQ(n, 2);
    Step();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_FALSE(h.IsRunning());
}
