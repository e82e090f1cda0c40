#include "support/GameTest.h"

#include "game/HitStopPlayer.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "physics/SphereCollider.h"

using namespace engine;
using game::HitStopPlayer;

class HitStopPlayerTest : public GameTest {
protected:
    HitStopPlayerTest() {
        SceneObject* o = Create("Ball");
        o->AddComponent<SphereCollider>();
        body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({1, 0, 0});
        body->SetAngularVelocity({0, 2, 0});
    }
    Rigidbody* body;
};

TEST_F(HitStopPlayerTest, FreezesAfterTheDelayAndResumesWithTheSavedVelocity) {
    HitStopPlayer hs(body);
    hs.Play(0.5f, 0.25f);
    const float dt = 0.125f;
    hs.ManualUpdate(dt); // waiting
    EXPECT_TRUE(hs.playing());
    EXPECT_FALSE(body->isKinematic());
    body->SetVelocity({3, 0, 0}); // the velocity at the freeze is what comes back
    hs.ManualUpdate(dt);          // delay 0: frozen
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vec3::Zero());
    EXPECT_EQ(body->angularVelocity(), Vec3::Zero());
    // Frozen: simulation steps and forces do not move it.
    Vec3 at = body->position();
    body->AddForce({100, 0, 0});
    Step(5, 0.02f);
    EXPECT_EQ(body->position(), at);
    EXPECT_EQ(body->velocity(), Vec3::Zero());
    hs.ManualUpdate(dt);
    hs.ManualUpdate(dt);
    EXPECT_TRUE(body->isKinematic());
    hs.ManualUpdate(dt); // duration 0: resumed
    EXPECT_FALSE(hs.playing());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vec3(3, 0, 0));
    EXPECT_EQ(body->angularVelocity(), Vec3(0, 2, 0));
    Step(1, 0.02f);
    EXPECT_GT(body->position().x, at.x);
}

TEST_F(HitStopPlayerTest, CooldownTable) {
    // Play(0.5, 0.25) leaves a cooldown of 0.5 s. A second Play(0.25, 0) after k steps of
    // 0.125 s is ignored for k = 1..3 and accepted for k = 4, where it only renews the cooldown
    // (0.75 s): the running stop still ends after the fifth step, and only an ignored second
    // request leaves a third one free to start a new stop at once.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        HitStopPlayer hs(body);
        hs.Play(0.5f, 0.25f);
        for (int i = 0; i < k; ++i)
            hs.ManualUpdate(0.125f);
        hs.Play(0.25f, 0.0f);
        for (int i = k; i < 5; ++i)
            hs.ManualUpdate(0.125f);
        EXPECT_FALSE(hs.playing());
        hs.Play(0.25f, 0.0f);
        EXPECT_EQ(hs.playing(), k < 4);
    }
}

TEST_F(HitStopPlayerTest, ZeroCooldownAndInstantStops) {
    HitStopPlayer hs(body);
    hs.Play(1.5f, 0.0f);
    hs.Play(0.1f, 0.0f); // cooldown 0: accepted, but the running stop goes on unchanged
    for (int i = 0; i < 11; ++i)
        hs.ManualUpdate(0.125f);
    EXPECT_TRUE(hs.playing());
    hs.ManualUpdate(0.125f); // 1.5 s
    EXPECT_FALSE(hs.playing());
    // A duration used up in its first step freezes and resumes within one call.
    HitStopPlayer quick(body);
    quick.Play(0.05f, 0.0f);
    quick.ManualUpdate(0.125f);
    EXPECT_FALSE(quick.playing());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vec3(1, 0, 0));
}

TEST_F(HitStopPlayerTest, KeepsItsCollidersEnabledAndSurvivesADestroyedBody) {
    auto* box = body->sceneObject().AddComponent<BoxCollider>();
    box->SetEnabled(false);
    HitStopPlayer hs(body, {box});
    hs.Play(0.25f, 0.0f);
    hs.ManualUpdate(0.125f);
    EXPECT_TRUE(box->enabled());
    scene().Destroy(&body->sceneObject());
    hs.ManualUpdate(0.125f);
    hs.ManualUpdate(0.125f);
    EXPECT_FALSE(hs.playing());
}
