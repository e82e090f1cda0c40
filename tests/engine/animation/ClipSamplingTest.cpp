#include "support/AnimationStates.h"
#include "support/GameTest.h"
#include "support/NonFinite.h"

#include "animation/Animator.h"

#include <cmath>

using namespace engine;

namespace {

/// A bone raised from 0 to 2 metres and turned from 0 to 80 degrees over its keys.
BoneCurve Raise(float end) {
    return BoneCurve{"Arm",
                     {0.0f, end * 0.5f, end},
                     {Quat::Identity(), Quat::Euler(0, 0, 40), Quat::Euler(0, 0, 80)},
                     {Vec3::Zero(), {0, 1, 0}, {0, 2, 0}}};
}

bool Finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

// The sampler keeps to its key arrays and returns a pose between the first and last keys for
// any clip length and any time, including ones content validation would refuse (clips built
// in code skip it). Under the address sanitizer a read past the keys fails this test.
TEST(ClipSamplingTest, AnyLengthAndTimeSamplesInsideTheKeys) {
    const float lengths[] = {0.0f, -1.0f, 1e-30f, 1.0f, 3e38f, Inf, NaN};
    const float times[] = {0.0f, 0.25f, 0.5f, 1.0f, 7.3f, -3.0f, 1e30f, -1e30f, Inf, -Inf, NaN};
    for (bool loop : {false, true})
        for (float length : lengths) {
            float keyEnd = std::isfinite(length) && length > 0.0f ? length : 1.0f;
            auto clip = AnimationClip::Make(
                length, loop, {Raise(keyEnd)},
                RootMotionCurve{{0.0f, keyEnd}, {Vec3::Zero(), {0, 0, 3}}, {0.0f, 90.0f}});
            for (float time : times) {
                SCOPED_TRACE(::testing::Message()
                             << "loop " << loop << " length " << length << " time " << time);
                float local = clip->LocalTime(time);
                ASSERT_TRUE(std::isfinite(local));
                EXPECT_GE(local, 0.0f);
                if (length > 0.0f) {
                    EXPECT_LE(local, length);
                }
                for (float at : {local, time}) {
                    const BoneCurve& curve = clip->curves()[0];
                    Quat r = clip->SampleRotation(curve, at);
                    ASSERT_TRUE(Finite(r));
                    EXPECT_LE(Quat::Angle(Quat::Identity(), r), 80.0f + 1e-3f);
                    Vec3 p = clip->SamplePosition(curve, at);
                    EXPECT_GE(p.y, 0.0f);
                    EXPECT_LE(p.y, 2.0f);
                    RootPose root = clip->SampleRoot(at);
                    EXPECT_GE(root.position.z, 0.0f);
                    EXPECT_LE(root.position.z, 3.0f);
                    EXPECT_GE(root.yaw, 0.0f);
                    EXPECT_LE(root.yaw, 90.0f);
                }
            }
        }
}

// Keys whose arrays disagree in length (a clip built in code without Validate) are sampled
// only as far as both arrays reach.
TEST(ClipSamplingTest, KeyArraysOfDifferentLengthsStayInBounds) {
    BoneCurve curve{"Arm", {0.0f, 0.5f, 1.0f}, {Quat::Identity()}, {Vec3::Zero(), {0, 1, 0}}};
    auto clip =
        AnimationClip::Make(1.0f, false, {curve}, RootMotionCurve{{0.0f, 0.5f, 1.0f}, {Vec3::Zero()}, {}});
    for (float t : {0.0f, 0.4f, 0.75f, 1.0f, 5.0f, NaN}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(clip->SampleRotation(clip->curves()[0], t), Quat::Identity());
        EXPECT_LE(clip->SamplePosition(clip->curves()[0], t).y, 1.0f);
        EXPECT_EQ(clip->SampleRoot(t).position, Vec3::Zero());
    }
}

class ClipPlaybackTest : public GameTest {};

// An animator whose state plays at any speed keeps posing finite bones frame after frame.
TEST_F(ClipPlaybackTest, AnySpeedKeepsTheBonesFinite) {
    for (float speed : {0.0f, -5.0f, 1e30f, 3e38f, Inf, NaN}) {
        SCOPED_TRACE(speed);
        SceneObject* body = Create("Body");
        SceneObject* arm = Create("Arm", body);
        AnimatorLayer layer;
        layer.states = {
            State("Raise",
                  AnimationClip::Make(1.0f, true, {Raise(1.0f)},
                                      RootMotionCurve{{0.0f, 1.0f}, {Vec3::Zero(), {0, 0, 3}}, {}}),
                  speed)};
        auto* animator = body->AddComponent<Animator>();
        animator->SetController(AnimatorController::Make({layer}));
        animator->SetApplyRootMotion(true);
        Step(5);
        EXPECT_TRUE(Finite(arm->transform().localRotation()));
        Vec3 p = arm->transform().localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        scene().Destroy(body);
    }
}
