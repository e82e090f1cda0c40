/*
 * Checks how a rigidbody answers forces, gravity, the kinematic switch and moves made by code, and
 * how bodies and colliders are read from templates. The first tests build their bodies in code,
 * step the simulation and compare velocity and position with hand-worked values. The template
 * tests use a second fixture that points the resource loader at the test data, and also look in
 * the log for the messages bad settings must leave.
 */
#include "engine/physics/PhysicsTestSupport.h"

#include "resources/Resources.h"

using namespace engine;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, ForceActsForOneStepImpulseAtOnce) {
    SphereCollider* s = Sphere("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = Body(s, false, false);
    rb->SetMass(2.0f);
    rb->AddForce({4, 0, 0}); // 2 m/s² for one step of 0.02 s
    // The force gives 4 / 2 * 0.02 = 0.04 m/s in the first step. Two more steps leave that
    // unchanged, which shows the force isn't applied again.
    PhysicsSteps(3);
    EXPECT_NEAR(rb->velocity().x, 0.04f, 1e-5f);
    rb->AddForce({0, 0, 1}, ForceMode::Impulse);
    // An impulse of 1 on a mass of 2 gives 0.5 m/s, readable before any step has run.
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-5f);
    rb->AddTorque({0, 1, 0}, ForceMode::Impulse);
    EXPECT_GT(rb->angularVelocity().y, 0.0f);
    // The pose written back after the steps.
    EXPECT_NEAR(s->transform().position().x, 0.04f * 0.02f * 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, GravityAndKinematicSwitch) {
    SphereCollider* s = Sphere("Ball", {0, 10, 0}, 0.5f);
    Rigidbody* rb = Body(s, false);
    PhysicsSteps(50); // one second
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    rb->SetVelocity(Vec3::Zero());
    rb->SetIsKinematic(true);
    float y = rb->position().y;
    // A kinematic body ignores forces and gravity alike: height and velocity must come through ten
    // steps unchanged.
    rb->AddForce({0, 1000, 0});
    PhysicsSteps(10);
    EXPECT_EQ(rb->position().y, y);
    EXPECT_EQ(rb->velocity(), Vec3::Zero());
    // Code moves a kinematic body; its velocity follows the motion.
    rb->SetPosition({1, y, 0});
    // One metre in one step of 0.02 s makes 50 m/s.
    PhysicsSteps(1);
    EXPECT_NEAR(rb->velocity().x, 50.0f, 0.01f);
    rb->SetIsKinematic(false);
    // Clears the speed left from the kinematic move, so that 50 steps under the new gravity start
    // from rest and end at -1 m/s.
    rb->SetVelocity({0, 0, 0});
    Physics::SetGravity({0, -1, 0});
    PhysicsSteps(50);
    EXPECT_NEAR(rb->velocity().y, -1.0f, 0.01f);
    rb->SetMass(0.0f);
    // A mass of zero is replaced by the smallest allowed one, not stored.
    EXPECT_EQ(rb->mass(), Rigidbody::MinMass);
}

TEST_F(RigidbodyTest, DynamicBodyRollsOnAndStaysAwakeForForces) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SphereCollider* s = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    Rigidbody* rb = Body(s, false);
    // Gives the ball time to settle, so the force that follows must move it even if it has gone to
    // sleep.
    StepSeconds(2.0f);
    rb->AddForce({10, 0, 0});
    PhysicsSteps(10);
    EXPECT_GT(s->transform().position().x, 0.0f);
    // The floor's top is at y = 0, so a ball resting on it keeps its centre one radius up.
    EXPECT_NEAR(s->transform().position().y, 0.5f, 0.02f);
}

class RigidbodyTemplateTest : public RigidbodyTest {
protected:
    // Runs before the test body, so the root is set by the time Instantiate looks up a template.
    RigidbodyTemplateTest() { Resources::SetContentRoot(ROLLPAINT_TEST_DATA_DIR); }
};

TEST_F(RigidbodyTemplateTest, BodiesAndCollidersLoadFromTemplates) {
    SceneObject* o = Instantiate("physics/Body");
    ASSERT_NE(o, nullptr);
    auto* rb = o->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->constraints(), FreezeRotation);
    auto* box = o->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vec3(1, 2, 3));
    EXPECT_EQ(box->center(), Vec3(0, 1, 0));
    auto* sphere = o->transform().Find("View")->sceneObject().GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_FLOAT_EQ(sphere->radius(), 4.0f);
    // The sphere sits on a child object without being told its body; it must find the one on the
    // template's root.
    EXPECT_EQ(sphere->attachedRigidbody(), rb);
    auto* capsule = o->transform().Find("Feet")->sceneObject().GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->direction(), 0);
    EXPECT_FALSE(capsule->enabled());
}

TEST_F(RigidbodyTemplateTest, BadSettingsAreReportedWithTheirPlace) {
    // A template with a bad field yields no object at all, and the log has to name both the field
    // and the template.
    EXPECT_EQ(Instantiate("physics/BadField"), nullptr);
    EXPECT_TRUE(log.Contains("radius")) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(log.Contains("BadField"));
    // In content, values of the right type but out of range are errors naming the field...
    EXPECT_EQ(Instantiate("physics/BadValues"), nullptr);
    EXPECT_TRUE(log.Contains("BadValues: SphereCollider: field radius: -2 is out of range"));
    // ...and set from code they are reported and replaced.
    SceneObject* o = Create("BadValues");
    o->AddComponent<SphereCollider>()->SetRadius(-2);
    o->AddComponent<CapsuleCollider>()->SetDirection(7);
    EXPECT_TRUE(log.Contains("CapsuleCollider direction 7"));
    // This wording differs from the template error above ("field radius: -2"), so that earlier
    // message can't satisfy the check.
    EXPECT_TRUE(log.Contains("BadValues: SphereCollider radius -2"));
    // The component stays usable, with -2 acting as a radius of 2.
    EXPECT_NEAR(o->GetComponent<SphereCollider>()->bounds().extents.x, 2.0f, 1e-4f);
}
