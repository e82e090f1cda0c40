// The ball's steering force by input and speed, its throw, and a bare PlayerView used as a marker.
#include "game/ball/BallFixture.h"
#include "support/ExpectVec.h"

#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

using namespace engine;
using game::PlayerView;

TEST_F(BallTest, SteeringForceFollowsInputAndSpeed) {
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(log.entries().empty()) << log.Messages()[0];
    struct Case {
        const char* what;
        Vec3 velocity;
        Vec2 drag;
        bool disableBackInput;
        float acceleration;
        Vec3 force;
    };
    // With no drag the forward force is 20 × (10 × acceleration − speed): 20 × (10 − 4) = 120 in
    // the first case and 20 × (30 − 10) = 400 in the last. Sideways and upward speed give −20 ×
    // speed, so 2 becomes −40, while falling is left alone. Forward drag adds 9000 per unit after
    // the clamp: 0.02 gives 180 and −0.1 gives −900.
    const Case cases[] = {
        {"below cruising speed", {0, 0, 4}, {0, 0}, false, 1, {0, 0, 120}},
        {"at cruising speed", {0, 0, 10}, {0, 0}, false, 1, {0, 0, 0}},
        {"sideways speed is damped", {2, 0, 10}, {0, 0}, false, 1, {-40, 0, 0}},
        {"upward speed is damped", {0, 2, 10}, {0, 0}, false, 1, {0, -40, 0}},
        {"downward speed is not", {0, -2, 10}, {0, 0}, false, 1, {0, 0, 0}},
        {"sideways drag drives", {0, 0, 10}, {0.01f, 0}, false, 1, {60, 0, 0}},
        {"a drag up raises the target", {0, 0, 10}, {0, 0.02f}, false, 1, {0, 0, 180}},
        {"a long drag up is clamped to 1", {0, 0, 10}, {0, 2}, false, 1, {0, 0, 9000}},
        {"a drag back is clamped to -0.1", {0, 0, 10}, {0, -1}, false, 1, {0, 0, -900}},
        {"a drag back is ignored when disabled", {0, 0, 10}, {0, -1}, true, 1, {0, 0, 0}},
        {"the goal's acceleration", {0, 0, 10}, {0, 0}, false, 3, {0, 0, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each input is set anew for every case and no frame is stepped, so the force comes from
        // exactly these values.
        ball->body()->SetVelocity(c.velocity);
        ball->disableBackInput = c.disableBackInput;
        ball->SetAcceleration(c.acceleration);
        ExpectVec(ball->CalcForceByInput(c.drag), c.force, 1e-3f);
    }
}

TEST_F(BallTest, SetupRestsTheBallAndTheGoalKeepsOnlyForwardAndVerticalSpeed) {
    ASSERT_NE(ball, nullptr);
    ball->SetAcceleration(3);
    ball->disableBackInput = true;
    ball->AddForce({1, 2, 3});
    ball->transform().SetPosition({4, 5, 6});
    ball->body()->SetVelocity({1, 2, 3});
    ball->Setup();
    // No deck under the start: a radius above the origin, where a deck's top would be.
    ExpectVec(ball->rigidbodyPosition(), {0, PlayerView::Radius, 0});
    ExpectVec(ball->body()->velocity(), {0, 0, 0});
    ExpectVec(ball->force(), {0, 0, 0});
    EXPECT_EQ(ball->acceleration(), 1.0f);
    EXPECT_FALSE(ball->disableBackInput);
    ball->body()->SetVelocity({2, -1, 7});
    ball->OnGoal();
    ExpectVec(ball->body()->velocity(), {0, -1, 7});
}

// The first frame of a level draws the ball where Setup put it: on the deck, not sunk in it,
// whatever lies across the way down (a trigger volume, the ball itself).
TEST_F(BallTest, SetupRestsTheBallOnTheDeckUnderTheThrowStart) {
    ASSERT_NE(ball, nullptr);
    SceneObject* deck = Create("Deck");
    deck->SetTag("Floor");
    auto* deckBox = deck->AddComponent<BoxCollider>();
    SceneObject* volume = Create("Volume");
    auto* sphere = volume->AddComponent<SphereCollider>();
    sphere->SetRadius(9.0f);
    sphere->SetIsTrigger(true);
    struct Case {
        const char* what;
        float deckTop;
        float deckLength;
        Vec3 volumeAt;
        Vec3 ballAt;
    };
    const Case cases[] = {
        {"a deck whose top is the origin", 0.0f, 40, {300, 0, 0}, {0, 4, 80}},
        {"a deck lower down", -2.0f, 40, {300, 0, 0}, {0, 4, 80}},
        {"a long narrow deck", 0.0f, 600, {300, 0, 0}, {0, 4, 80}},
        {"a trigger volume over the start", 0.0f, 40, {0, 0, 2}, {0, 4, 80}},
        {"the ball left lying under the start", 0.0f, 40, {300, 0, 0}, {0, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deckBox->SetSize({9, 1, c.deckLength});
        deck->transform().SetPosition({0, c.deckTop - 0.5f, c.deckLength * 0.5f - 10});
        volume->transform().SetPosition(c.volumeAt);
        ball->transform().SetPosition(c.ballAt);
        ball->body()->SetPosition(c.ballAt);
        ball->Setup();
        ExpectVec(ball->rigidbodyPosition(), {0, c.deckTop + PlayerView::Radius, 0}, 1e-3f);
        ExpectVec(ball->transform().position(), {0, c.deckTop + PlayerView::Radius, 0}, 1e-3f);
    }
}

TEST_F(BallTest, ThrowStartsAboveTheOriginWithATiltedImpulseEachTime) {
    ASSERT_NE(ball, nullptr);
    ball->Setup();
    Step(1, 0.02f); // the body is in the world
    ball->ResetForce();
    ball->Thrown();
    ExpectVec(ball->rigidbodyPosition(), {0, 3, 0});
    // Impulse 80 along forward tilted 10° up, on a body of mass 1.
    ExpectVec(ball->body()->velocity(), {0, 13.8919f, 78.7846f}, 1e-3f);
    // Moving the ball shows that Thrown() sets the start point again. The velocity is not cleared,
    // so the second impulse adds to the first: 13.8919 and 78.7846 double to about 27.7837 and
    // 157.569. No frame runs between the throws, so gravity has no part in it.
    ball->transform().SetPosition({1, 1, 1});
    ball->Thrown();
    ExpectVec(ball->rigidbodyPosition(), {0, 3, 0});
    ExpectVec(ball->body()->velocity(), {0, 27.7837f, 157.569f}, 2e-3f);
}

TEST_F(BallTest, AThrownBallSettlesToCruisingSpeedWithNoInput) {
    ASSERT_NE(ball, nullptr);
    SceneObject* floor = Create("Floor");
    floor->SetTag("Floor");
    // The slab's top is at y = 0 and it runs from z = −10 to 110, well beyond the 30 units that
    // cruising at 10 for 3 seconds covers.
    floor->transform().SetPosition({0, -0.5f, 50});
    floor->AddComponent<BoxCollider>()->SetSize({8, 1, 120});
    ball->Setup();
    // Steering runs in each physics step: its forward force turns negative above 10 and slows the
    // throw's nearly 79 to cruising speed.
    DriveBall({0, 0}, true);
    Step(1, 0.02f);
    ball->Thrown();
    StepSeconds(3.0f, 0.02f);
    EXPECT_TRUE(ball->onFloor());
    EXPECT_NEAR(ball->body()->velocity().z, 10.0f, 0.5f);
    EXPECT_NEAR(ball->body()->velocity().x, 0.0f, 1e-3f);
}

// Trigger volumes and pins recognise the ball by type, so tests add a bare PlayerView: every
// operation must be safe without its scene fields.
TEST_F(GameTest, ABarePlayerViewIsASafeMarker) {
    SceneObject* o = Create("Ball");
    auto* bare = o->AddComponent<PlayerView>();
    o->AddComponent<SphereCollider>();
    bare->Initialize();
    bare->Setup();
    bare->Thrown();
    bare->AddForce(bare->CalcForceByInput({0.1f, 0.1f}) + bare->CalcCurrentBuoyancy());
    bare->ManualFixedUpdate(0.02f);
    bare->Draw(Color::Red(), {0, 0, 1});
    bare->ResetDraw();
    bare->SetHitFxScale(2);
    bare->OnGoal();
    bare->ResetForce();
    bare->HitStop(0.1f, 0);
    bare->PlayHitFx();
    bare->ManualLateUpdate();
    Step(3, 0.02f);
    EXPECT_TRUE(bare->drawn());
    // Thrown() still moves the object to its start point, and three steps later it is there:
    // neither the added forces nor gravity has moved it.
    ExpectVec(bare->rigidbodyPosition(), {0, 3, 0});
    scene().Destroy(o);
    Step();
}
