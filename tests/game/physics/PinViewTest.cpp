/*
 * Checks how a pin reacts to the ball, to water and to being launched. The fixture loads the pin
 * from the test data and adds a kinematic ball that is moved by its transform, so trigger entries
 * come from teleporting one object into another and stepping the physics. Initialize supplies the
 * callbacks and rearms the reports. Thrust sets the velocity at once and starts a delayed tween of
 * the mass, which must end with the pin.
 */
#include "support/GameTest.h"

#include "Views/TriggerHandler.h"
#include "game/PinView.h"
#include "game/PlayerView.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "physics/SphereCollider.h"
#include "resources/Resources.h"
#include "tween/Tween.h"

using namespace engine;
using game::PinView;

class PinViewTest : public GameTest {
protected:
    PinViewTest() {
        // The content root must point at the test data before the template is loaded from it.
        Resources::SetContentRoot(ROLLPAINT_TEST_DATA_DIR);
        SceneObject* o = Instantiate("physics/Pin");
        pin = o ? o->GetComponent<PinView>() : nullptr;
        foot = o ? o->transform().Find("Foot")->sceneObject().GetComponent<BoxCollider>() : nullptr;
        ball = Create("Ball");
        ball->SetTag("Player");
        ball->transform().SetPosition({0, 0.6f, -5});
        ball->AddComponent<game::PlayerView>();
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    /// The ball rolls into the pin's volume and out again.
    void BallPasses() {
        // The first step lets the physics see the ball outside. Ending outside again makes the
        // next pass a fresh entry.
        Step(1, 0.02f);
        ball->transform().SetPosition({0, 0.6f, 0.5f});
        Step(2, 0.02f);
        ball->transform().SetPosition({0, 0.6f, -5});
        Step(2, 0.02f);
    }
    PinView* pin = nullptr;
    BoxCollider* foot = nullptr;
    SceneObject* ball = nullptr;
};

TEST_F(PinViewTest, BallDropsTheFootAndIsReportedOnceAfterInitialize) {
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(log.entries().empty()) << log.Messages()[0];
    // Without Initialize: the foot still drops, nothing is called.
    BallPasses();
    EXPECT_TRUE(pin->triggeredEnterPlayer());
    EXPECT_FALSE(foot->enabled());
    int first = 0, water = 0;
    pin->Initialize([&] { ++first; }, [&] { ++water; });
    // The pass before Initialize already set this flag. It has to be cleared, or the next pass
    // would not count as the first.
    EXPECT_FALSE(pin->triggeredEnterPlayer());
    foot->SetEnabled(true);
    BallPasses();
    BallPasses();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(foot->enabled()); // switched off again on every entry
    EXPECT_EQ(water, 0);
}

TEST_F(PinViewTest, OnlyWaterTaggedVolumesCountAsWater) {
    ASSERT_NE(pin, nullptr);
    int water = 0;
    // The player callback may be null here, since the ball stays at z = -5 and never meets the
    // pin.
    pin->Initialize(nullptr, [&] { ++water; });
    SceneObject* puddle = Create("Puddle");
    puddle->SetTag("Puddle");
    puddle->transform().SetPosition({0, 0, 3});
    auto* volume = puddle->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    Step(3, 0.02f);
    pin->transform().SetPosition({0, 0, 3});
    Step(3, 0.02f);
    EXPECT_FALSE(pin->triggeredEnterWater());
    puddle->SetTag("Water");
    // A new tag on a volume already overlapped raises no new entry, so the pin is moved out and
    // back in.
    pin->transform().SetPosition({0, 0, 0});
    Step(3, 0.02f);
    pin->transform().SetPosition({0, 0, 3});
    Step(3, 0.02f);
    EXPECT_TRUE(pin->triggeredEnterWater());
    EXPECT_EQ(water, 1);
}

TEST_F(PinViewTest, ThrustLaunchesUpwardAndTheMassGrowsToTwoAndAHalfTimes) {
    ASSERT_NE(pin, nullptr);
    auto* body = pin->sceneObject().GetComponent<Rigidbody>();
    // The mass is read before Thrust because it is the base for the growth checked below.
    const float m = body->mass();
    pin->Thrust({0, 0, 10});
    // The velocity is read before any step, so gravity has not changed it yet. The direction
    // varies within limits, which is why ranges are checked.
    Vec3 v = body->velocity(); // impulse / mass, tilted 45..80° up, twisted ±5°
    EXPECT_NEAR(v.Magnitude(), 10.0f / m, 1e-3f);
    float up = std::asin(v.y / v.Magnitude()) * Mathf::Rad2Deg;
    EXPECT_GE(up, 45.0f - 1e-3f);
    EXPECT_LE(up, 80.0f + 1e-3f);
    EXPECT_GT(v.z, 0.0f);
    // The sideways share is cos(up) * sin(twist), so it can never exceed sin 5°, about 0.087.
    EXPECT_LE(std::fabs(v.x) / v.Magnitude(), std::sin(5.0f * Mathf::Deg2Rad) + 1e-5f); // the twist
    EXPECT_GT(body->angularVelocity().x, 0.0f); // spun about the world x axis
    StepSeconds(1.4f);
    EXPECT_FLOAT_EQ(body->mass(), m); // still in the delay
    StepSeconds(1.6f);
    EXPECT_NEAR(body->mass(), m * 2.5f, 1e-3f);
    Step(1); // the clock's float sum may end the 3 s a hair late
    EXPECT_FLOAT_EQ(body->mass(), m * 2.5f);
    EXPECT_FALSE(pin->massTween().IsActive());
}

TEST_F(PinViewTest, DestroyingThePinStopsItsMassGrowth) {
    ASSERT_NE(pin, nullptr);
    pin->Thrust({0, 0, 10});
    StepSeconds(2.0f); // growing
    // The handle is copied out first, because the pin cannot be asked for it once destroyed.
    TweenHandle tween = pin->massTween();
    EXPECT_TRUE(tween.IsActive());
    scene().Destroy(&pin->sceneObject());
    Step(2);
    EXPECT_FALSE(tween.IsActive());
    // No tween at all may be left in the scene, not just this one.
    EXPECT_EQ(scene().System<TweenSystem>().activeCount(), 0u);
}

TEST_F(PinViewTest, MissingReferencesAreReported) {
    SceneObject* o = Create("Loose");
    o->AddComponent<PinView>();
    EXPECT_TRUE(log.Contains("[PinView] Loose: _triggerHandler is not set"));
    EXPECT_TRUE(log.Contains("[PinView] Loose: _rigidbody is not set"));
    o->GetComponent<PinView>()->Thrust({0, 0, 1});
    EXPECT_TRUE(log.Contains("Thrust without a _rigidbody"));
    // Frames must also run without trouble for a view that has neither reference.
    Step(2);
}
