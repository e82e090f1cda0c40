#include "support/GameTest.h"

#include "core/Component.h"
#include "routines/Routine.h"

#include <string>

using namespace engine;

namespace {
struct Host : Component {};

// Counts before yielding, so the routine ends one resume after its last count: with 3 steps, the
// start and two Steps count to 3 and the third Step finishes it.
Routine CoCount(int* counter, int steps) {
    for (int i = 0; i < steps; ++i) {
        ++*counter;
        co_yield nullptr;
    }
}

// Adds the capital letter on entry and the matching small one at the end, so 'C' gives "Cc", and a
// lone "C" means it is still waiting.
Routine CoTrace(std::string* trace, char name, int frames) {
    *trace += name;
    for (int i = 0; i < frames; ++i)
        co_yield nullptr;
    *trace += static_cast<char>(name - 'A' + 'a');
}

Routine CoParent(std::string* trace, int childFrames) {
    *trace += '<';
    co_yield CoTrace(trace, 'C', childFrames);
    *trace += '>';
}

Routine CoWaitSeconds(double* endedAt, float seconds) {
    co_yield WaitForSeconds{seconds};
    *endedAt = Time::timeAsDouble();
}

Routine CoWaitRealtime(double* endedAt, float seconds) {
    co_yield WaitForSecondsRealtime{seconds};
    *endedAt = Time::unscaledTimeAsDouble();
}

Routine CoWaitHandle(std::string* trace, RoutineHandle other) {
    co_yield other;
    *trace += '!';
}

Routine CoThrow(int* steps) {
    ++*steps;
    co_yield nullptr;
    throw std::runtime_error("boom");
}
} // namespace

class RoutineTest : public GameTest {
protected:
    Host* host = AddTo<Host>("host");
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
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
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndParentResumesInTheSameStep) {
    // Child that finishes in its first step: the parent goes on without losing a frame.
    std::string trace;
    host->StartRoutine(CoParent(&trace, 0));
    EXPECT_EQ(trace, "<Cc>");
    // Child of two frames: the parent resumes in the frame in which the child ends.
    trace.clear();
    host->StartRoutine(CoParent(&trace, 2));
    EXPECT_EQ(trace, "<C");
    Step();
    EXPECT_EQ(trace, "<C");
    // The child yields twice, at the start and in the first Step, so the second Step ends it.
    Step();
    EXPECT_EQ(trace, "<Cc>");
}

TEST_F(RoutineTest, YieldingAHandleWaitsForThatRoutine) {
    std::string trace;
    auto other = host->StartRoutine(CoTrace(&trace, 'A', 3));
    auto waiter = host->StartRoutine(CoWaitHandle(&trace, other));
    Step(2);
    EXPECT_EQ(trace, "A");
    Step();
    // The waiter resumes in the frame in which the other routine ends, so both marks appear after
    // one Step.
    EXPECT_EQ(trace, "Aa!");
    EXPECT_FALSE(waiter.IsRunning());
    // A handle that already finished does not hold the waiter.
    trace.clear();
    host->StartRoutine(CoWaitHandle(&trace, other));
    Step();
    EXPECT_EQ(trace, "!");
}

TEST_F(RoutineTest, ScaledAndUnscaledWaits) {
    Time::SetTimeScale(0.5f);
    double scaledEnd = -1, realEnd = -1;
    const double realStart = Time::unscaledTimeAsDouble();
    host->StartRoutine(CoWaitSeconds(&scaledEnd, 1.0f));
    host->StartRoutine(CoWaitRealtime(&realEnd, 1.0f));
    StepSeconds(1.1f);
    EXPECT_LT(scaledEnd, 0.0); // 1.1 real seconds are only 0.55 game seconds
    EXPECT_NEAR(realEnd - realStart, 1.0, Frame + 1e-6);
    StepSeconds(1.0f);
    // By now 2.1 real seconds have made 1.05 game seconds. The wait ends on a frame boundary near
    // 1, and a frame at half scale is half as long, hence the tolerance.
    EXPECT_NEAR(scaledEnd, 1.0, 0.5 * Frame + 1e-6);
}

TEST_F(RoutineTest, ZeroSecondWaitStillEndsInALaterFrame) {
    double end = -1;
    host->StartRoutine(CoWaitSeconds(&end, 0.0f));
    EXPECT_LT(end, 0.0);
    Step();
    EXPECT_GE(end, 0.0);
}

TEST_F(RoutineTest, OwnerDestroyedOrDeactivatedMidWaitEndsTheRoutine) {
    double end = -1;
    auto h = host->StartRoutine(CoWaitSeconds(&end, 0.5f));
    Step();
    scene().Destroy(&host->sceneObject());
    EXPECT_FALSE(h.IsRunning());
    StepSeconds(1.0f);
    EXPECT_LT(end, 0.0);

    auto* other = AddTo<Host>("other");
    int n = 0;
    auto h2 = other->StartRoutine(CoCount(&n, 100));
    other->sceneObject().SetActive(false);
    Step(3);
    // The 1 comes from the step run inside StartRoutine; no later frame adds to it.
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(h2.IsRunning());
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    int a = 0, b = 0;
    auto ha = host->StartRoutine(CoCount(&a, 100));
    host->StartRoutine(CoCount(&b, 100));
    host->StopRoutine(ha);
    Step(2);
    EXPECT_EQ(a, 1);
    // One count at the start and one for each of the two frames.
    EXPECT_EQ(b, 3);
    host->StopAllRoutines();
    Step(2);
    EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, HandSteppingExposesTheCurrentYield) {
    double unused = 0;
    Routine r = CoWaitSeconds(&unused, 2.0f);
    // A new Routine has not run yet: until the first MoveNext it holds no yield, which the
    // monostate shows.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.Current()));
    ASSERT_TRUE(r.MoveNext());
    ASSERT_TRUE(std::holds_alternative<WaitForSeconds>(r.Current()));
    EXPECT_FLOAT_EQ(std::get<WaitForSeconds>(r.Current()).seconds, 2.0f);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    int steps = 0, n = 0;
    auto bad = host->StartRoutine(CoThrow(&steps));
    auto good = host->StartRoutine(CoCount(&n, 10));
    Step(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(RoutineTest, DelayedCallRunsOnceInGameTimeAndIsDroppedWithItsOwner) {
    int calls = 0;
    Time::SetTimeScale(2.0f);
    host->CallDelayed(1.0f, [&calls] { ++calls; });
    StepSeconds(0.45f);
    // 0.45 real seconds at double speed are 0.9 game seconds, short of the delay.
    EXPECT_EQ(calls, 0);
    StepSeconds(0.1f); // 0.55 real seconds = 1.1 game seconds
    EXPECT_EQ(calls, 1);
    StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);

    auto* other = AddTo<Host>("other");
    other->CallDelayed(0.1f, [&calls] { ++calls; });
    scene().Destroy(other);
    StepSeconds(1.0f);
    EXPECT_EQ(calls, 1);
}
