// Buoyancy floats the ball on the water plane (y = −8); the first entry in a level latches;
// floor contact flags are seen once per contact and only for objects tagged "Floor".
#include "game/ball/BallFixture.h"
#include "support/ExpectVec.h"

#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"

using namespace engine;

TEST_F(BallTest, BuoyancyIsZeroAboveTheWaterAndLiftsWithDragBelowIt) {
    ASSERT_NE(ball, nullptr);
    Step(1, 0.02f);
    ball->transform().SetPosition({0, -7.45f, 0}); // 0.55 above the plane: out of the water
    ExpectVec(ball->CalcCurrentBuoyancy(), {0, 0, 0});
    ball->transform().SetPosition({0, -8.2f, 0});
    ball->body()->SetVelocity({0, 0, 0});
    Vec3 still = ball->CalcCurrentBuoyancy();
    EXPECT_GT(still.y, 0.0f);
    ball->body()->SetVelocity({2, -1, 4});
    // The water drag: −7.5 × mass × velocity on top of the lift.
    ExpectVec(ball->CalcCurrentBuoyancy() - still, {-15, 7.5f, -30}, 1e-3f);
}

// While a level is played the steering force damps upward motion, which keeps the lift of the
// water from throwing the ball out of it again.
TEST_F(BallTest, BuoyancyFloatsARollingBallAtTheSurface) {
    ASSERT_NE(ball, nullptr);
    ball->Setup();
    ball->transform().SetPosition({0, -6, 0});
    int entries = 0;
    float low = 0, high = -100;
    onStep = [&] {
        entries += ball->enteredWaterJust() ? 1 : 0;
        if (engine::Time::time() < 4.0f) return;
        low = std::min(low, ball->rigidbodyPosition().y);
        high = std::max(high, ball->rigidbodyPosition().y);
    };
    DriveBall({0, 0}, true);
    StepSeconds(8.0f, 0.02f);
    // It rides the surface, bobbing: never deeper than its radius, and never more than a ball's
    // diameter above the plane (the lift reaches 0.5 above it).
    EXPECT_GT(low, -8.5f) << "sank";
    EXPECT_LT(high, -7.0f) << "thrown out of the water";
    EXPECT_GT(high, -8.0f) << "floats with its centre above the plane";
    // The water drag holds it below the cruising speed, down to where drive and drag balance
    // while it is in the water all the time: 20 × (10 − v) = 7.5 × v.
    EXPECT_GT(ball->body()->velocity().z, 200.0f / 27.5f - 0.05f);
    EXPECT_LT(ball->body()->velocity().z, 9.5f);
    EXPECT_TRUE(ball->enteredWater());
    EXPECT_EQ(entries, 1);
}

TEST_F(BallTest, OnlyTheFirstWaterEntryOfALevelIsReported) {
    ASSERT_NE(ball, nullptr);
    SceneObject* ripple = ball->transform().Find("RippleFxRoot")
                              ? &ball->transform().Find("RippleFxRoot")->sceneObject()
                              : nullptr;
    ASSERT_NE(ripple, nullptr);
    EXPECT_FALSE(ripple->activeSelf());
    ball->Setup();
    auto dip = [&](float y) {
        ball->transform().SetPosition({0, y, 0});
        ball->ManualFixedUpdate(0.02f);
        bool just = ball->enteredWaterJust();
        ball->ManualLateUpdate();
        return just;
    };
    EXPECT_FALSE(dip(0.0f));
    EXPECT_TRUE(dip(-8.0f));
    EXPECT_TRUE(ripple->activeSelf());
    EXPECT_FALSE(dip(0.0f));
    ripple->SetActive(false);
    EXPECT_FALSE(dip(-8.0f)) << "a second entry in the same level";
    EXPECT_FALSE(ripple->activeSelf());
    ball->Setup();
    EXPECT_FALSE(ball->enteredWater());
    EXPECT_TRUE(dip(-8.0f)) << "the next level reports it again";
}

TEST_F(BallTest, FloorContactFlagsComeOnceAndOnlyFromFloors) {
    ASSERT_NE(ball, nullptr);
    auto slab = [&](const char* name, const char* tag, float x) {
        SceneObject* o = Create(name);
        o->SetTag(tag);
        o->transform().SetPosition({x, -0.5f, 0});
        o->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
    };
    slab("Floor", "Floor", 0);
    slab("Ledge", "Untagged", 4);
    ball->Setup();
    ball->transform().SetPosition({0, 0.6f, 0});
    struct Seen {
        int enter = 0, exit = 0;
    } seen;
    onStep = [&] {
        seen.enter += ball->justEnterFloor() ? 1 : 0;
        seen.exit += ball->justExitFloor() ? 1 : 0;
    };
    DriveBall();
    StepSeconds(0.5f, 0.02f);
    EXPECT_TRUE(ball->onFloor());
    EXPECT_EQ(seen.enter, 1);
    EXPECT_EQ(seen.exit, 0);
    // Carried over onto the ledge, which is no floor.
    ball->body()->SetIsKinematic(true);
    ball->transform().SetPosition({4, 0.45f, 0});
    StepSeconds(0.2f, 0.02f);
    EXPECT_FALSE(ball->onFloor());
    EXPECT_EQ(seen.exit, 1);
    EXPECT_EQ(seen.enter, 1);
}
