/*
 * Checks how touch and pointer events fed into Input appear frame by frame, and how frame time
 * turns into physics steps. The tests inject events or set the time scale, call Step to advance
 * the game, and read back the static Input and Time state, which between two Steps shows the
 * current frame.
 */
#include "support/GameTest.h"

using namespace engine;

class InputTest : public GameTest {};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Input::BeginTouch(3, {10, 20});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::MoveTouch(3, {15, 20});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 0));
    Step();
    Input::EndTouch(3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchBegunAndEndedInOneFrameIsStillSeenOnce) {
    Input::BeginTouch(1, {0, 0});
    Input::EndTouch(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, PointerButtonEdges) {
    Input::SetPointer({5, 5}, true);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    Step();
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonDown());
    Input::SetPointer({6, 5}, false);
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_EQ(Input::mousePosition(), Vec2(6, 5));
}

class TimeTest : public GameTest {};

TEST_F(TimeTest, LongFrameIsClampedAndPhysicsStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
        }
    };
    auto* c = AddTo<Counter>("c");
    Step(1, 2.0f); // a two-second hitch counts as the maximum frame time
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_EQ(c->steps, 16); // 1/3 s of 0.02 s steps
    c->steps = 0;
    Time::SetTimeScale(0.5f);
    StepSeconds(1.0f);
    // 1 s at half scale is 0.5 s of game time, or 25 steps of 0.02 s; the tolerance of one allows
    // for the part step left over from the clamped frame.
    EXPECT_NEAR(c->steps, 25, 1);
    // Real time counts the hitch in full, 2 s plus 1 s, though deltaTime was clamped.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0f, 0.02f);
    Time::SetTimeScale(0.0f);
    c->steps = 0;
    Step(10);
    EXPECT_EQ(c->steps, 0);
}
