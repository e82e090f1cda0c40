// Bad numbers never get into the world: setters refuse them, and a body the simulation drives
// to a non-finite state is stopped before it can touch anything else.
#include "PhysicsTestSupport.h"
#include "support/ExpectVec.h"
#include "support/NonFinite.h"

#include <cmath>
#include <functional>

using namespace engine;

class BodySafetyTest : public PhysicsTest {};

TEST_F(BodySafetyTest, SettersRefuseNonFiniteValuesWithOneErrorNamingTheObject) {
    struct Case {
        const char* setter;
        std::function<void(Rigidbody&)> call;
    };
    const Case cases[] = {
        {"SetPosition",
         [](Rigidbody& rb) {
             rb.SetPosition({NaN, 0, 0});
         }},
        {"SetRotation", [](Rigidbody& rb) { rb.SetRotation(Quat(0, NaN, 0, 1)); }},
        {"SetVelocity",
         [](Rigidbody& rb) {
             rb.SetVelocity({0, Inf, 0});
         }},
        {"SetAngularVelocity",
         [](Rigidbody& rb) {
             rb.SetAngularVelocity({0, 0, NaN});
         }},
        {"AddForce",
         [](Rigidbody& rb) {
             rb.AddForce({-Inf, 0, 0}, ForceMode::Impulse);
         }},
        {"AddTorque",
         [](Rigidbody& rb) {
             rb.AddTorque({NaN, 0, 0}, ForceMode::VelocityChange);
         }},
        {"SetMass", [](Rigidbody& rb) { rb.SetMass(NaN); }},
        {"SetDrag", [](Rigidbody& rb) { rb.SetDrag(NaN); }},
        {"SetAngularDrag", [](Rigidbody& rb) { rb.SetAngularDrag(Inf); }},
    };
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* holder = Create("Holder");
    SphereCollider* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f, false, holder);
    Rigidbody* rb = Body(ball, false);
    rb->SetMass(3.0f);
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(0.25f);
    rb->SetVelocity({1, 0, 0});
    PhysicsSteps(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        log.Clear();
        Vec3 position = rb->position();
        Quat rotation = rb->rotation();
        Vec3 velocity = rb->velocity(), spin = rb->angularVelocity();
        c.call(*rb);
        std::vector<std::string> errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log.Messages());
        EXPECT_EQ(errors[0].rfind(std::string("[Physics] Holder/Ball: ") + c.setter, 0), 0u) << errors[0];
        EXPECT_EQ(rb->position(), position);
        EXPECT_EQ(rb->rotation(), rotation);
        EXPECT_EQ(rb->velocity(), velocity);
        EXPECT_EQ(rb->angularVelocity(), spin);
        EXPECT_EQ(rb->mass(), 3.0f);
        EXPECT_EQ(rb->drag(), 0.5f);
        EXPECT_EQ(rb->angularDrag(), 0.25f);
        PhysicsSteps(1);
        EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->velocity().x));
    }
}

TEST_F(BodySafetyTest, MassAndDragOutOfRangeAreReportedNotSilentlyClamped) {
    SphereCollider* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    Rigidbody* rb = Body(ball, false);
    rb->SetMass(-2.0f);
    EXPECT_EQ(rb->mass(), Rigidbody::MinMass);
    EXPECT_TRUE(log.Contains("[Physics] Ball: SetMass -2")) << ::testing::PrintToString(log.Messages());
    log.Clear();
    rb->SetDrag(-1.0f);
    EXPECT_EQ(rb->drag(), 0.0f);
    EXPECT_TRUE(log.Contains("[Physics] Ball: SetDrag -1")) << ::testing::PrintToString(log.Messages());
    log.Clear();
    rb->SetMass(1e-7f); // light but positive: no complaint
    rb->SetDrag(0.0f);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << ::testing::PrintToString(log.Messages());
}

class FrozenBodyTest : public PhysicsTest {
protected:
    /// Where a ball rolling beside a wall is after each step, with or without a second ball
    /// next to it that an overflowing force throws out of the finite numbers.
    std::vector<Vec3> GoodBallPath(bool withBadBall) {
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Rigidbody* good = Body(Sphere("Good", {0, 0.5f, 0}, 0.5f), false);
        good->SetVelocity({0, 0, 2});
        Rigidbody* bad = nullptr;
        if (withBadBall) {
            bad = Body(Sphere("Bad", {1.2f, 0.5f, 0}, 0.5f), false);
            bad->SetMass(Rigidbody::MinMass);
        }
        PhysicsSteps(10);
        Vec3 badRestsAt = bad ? bad->position() : Vec3();
        if (bad) bad->AddForce({3e38f, 3e38f, 0}); // finite, but the step overflows with it
        std::vector<Vec3> path;
        for (int i = 0; i < 60; ++i) {
            PhysicsSteps(1);
            path.push_back(good->position());
        }
        if (bad) {
            // Stopped where it last was: finite and at rest, reported once.
            EXPECT_NEAR(bad->position().x, badRestsAt.x, 0.01f);
            EXPECT_NEAR(bad->position().y, badRestsAt.y, 0.01f);
            EXPECT_EQ(bad->velocity(), Vec3::Zero());
            EXPECT_EQ(log.Count("[Physics] Bad: the simulation gave the body a non-finite state"), 1u)
                << ::testing::PrintToString(log.Messages());
            EXPECT_TRUE(std::isfinite(bad->sceneObject().transform().position().x));
        }
        return path;
    }
};

TEST_F(FrozenBodyTest, ABodyGoneNonFiniteIsStoppedAndLeavesItsNeighbourAlone) {
    std::vector<Vec3> alone = GoodBallPath(false);
    // The same world again, from scratch (a fresh application and context), with the bad ball
    // beside the good one.
    app.reset();
    app = std::make_unique<Application>();
    std::vector<Vec3> beside = GoodBallPath(true);
    ASSERT_EQ(alone.size(), beside.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectVec(beside[i], alone[i], 1e-4f);
    }
    EXPECT_GT(alone.back().z, 1.0f); // it did roll
}

TEST_F(BodySafetyTest, BoxWithoutThicknessIsRefusedOrReportedRatherThanLettingThingsThrough) {
    BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->SetSize({10, 0, 10});
    EXPECT_EQ(floor->size(), Vec3(10, 1, 10));
    EXPECT_TRUE(log.Contains("[Physics] Floor: BoxCollider SetSize (10.000000, 0.000000, 10.000000)"))
        << ::testing::PrintToString(log.Messages());
    SphereCollider* ball = Sphere("Ball", {0, 1.0f, 0}, 0.5f);
    Body(ball, false);
    StepSeconds(1.0f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f); // still stands on the floor
    // Flattened by its scale: the collider reports that it stops nothing.
    log.Clear();
    BoxCollider* flat = Box("Flat", {5, 0, 0}, {1, 1, 1});
    flat->transform().SetLocalScale({1, 0, 1});
    PhysicsSteps(1);
    EXPECT_TRUE(log.Contains("[Physics] Flat: BoxCollider size at world scale"))
        << ::testing::PrintToString(log.Messages());
}
