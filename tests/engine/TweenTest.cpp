#include "support/GameTest.h"

#include "routines/Routine.h"
#include "tween/Tween.h"

using namespace engine;

namespace {
struct TweenHost : Component {};

Routine CoWaitTween(TweenHandle h, bool* done) {
    co_yield h.Wait();
    *done = true;
}
} // namespace

class TweenTest : public GameTest {};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndsExactlyAtTheEnd) {
    float value = -1;
    bool completed = false;
    Tween::To(scene(), 0, 10, 1.0f, [&value](float v) { value = v; }).OnComplete([&completed] {
        completed = true;
    });
    StepSeconds(0.5f);
    // Out-quad at t = 0.5 is 1 − (1 − t)² = 0.75.
    EXPECT_NEAR(value, 7.5f, 0.2f);
    EXPECT_FALSE(completed);
    // The steps add up to 1.1 seconds, past the 1-second duration, so the exact match needs the
    // overshoot clamped to 10.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DelayEaseAndScaledTime) {
    Time::SetTimeScale(2.0f);
    float value = 0;
    Tween::To(scene(), 0, 1, 1.0f, [&value](float v) { value = v; }).SetEase(Ease::Linear).SetDelay(1.0f);
    StepSeconds(0.45f); // 0.9 game seconds: still in the delay
    EXPECT_EQ(value, 0.0f);
    StepSeconds(0.25f); // 1.4 game seconds: 0.4 into the tween
    EXPECT_NEAR(value, 0.4f, 0.05f);
}

TEST_F(TweenTest, KillLinkAndWait) {
    auto* host = AddTo<TweenHost>("host");
    float value = 0;
    bool waited = false;
    auto h = Tween::To(scene(), 0, 1, 1.0f, [&value](float v) { value = v; });
    host->StartRoutine(CoWaitTween(h, &waited));
    h.Kill(true);
    EXPECT_FLOAT_EQ(value, 1.0f); // killed with completion jumps to the end
    Step();
    EXPECT_TRUE(waited);

    int updates = 0;
    auto* owner = AddTo<TweenHost>("owner");
    auto linked = Tween::To(scene(), 0, 1, 1.0f, [&updates](float) { ++updates; }).SetLink(owner);
    Step();
    const int before = updates;
    scene().Destroy(owner);
    StepSeconds(2.0f);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(linked.IsActive());
}
