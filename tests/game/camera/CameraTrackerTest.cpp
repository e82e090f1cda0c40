// The follow camera: base and custom offsets, eased motion with the weaker sideways easing,
// the zero-offset case, the field of view and the shake of the rig's shake root.
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "Presentations/CameraTracker.h"
#include "game/CameraView.h"
#include "tween/Tween.h"

#include <cmath>

using namespace engine;
using game::CameraTracker;
using game::CameraView;

namespace {

class CameraTrackerTest : public GameTest {
protected:
    CameraTrackerTest() {
        SceneObject* rig = Instantiate("Camera/CameraRig");
        view = rig ? rig->GetComponent<CameraView>() : nullptr;
        target = Create("Ball");
    }
    /// A tracker whose base offset is `offset` (rig placed there at Initialize).
    std::unique_ptr<CameraTracker> Track(Vec3 offset) {
        target->transform().SetPosition({0, 0.5f, 0});
        view->transform().SetPosition(target->transform().position() + offset);
        auto t = std::make_unique<CameraTracker>(view, &target->transform());
        t->Initialize();
        return t;
    }
    Vec3 Rig() const { return view->transform().position(); }

    CameraView* view = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(CameraTrackerTest, FocusPlacesTheRigAtTheTargetPlusBothOffsets) {
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(log.entries().empty()) << log.Messages()[0];
    auto tracker = Track({0, 6, -8});
    ExpectVec(tracker->offset(), {0, 6, -8});
    target->transform().SetPosition({1, 0.5f, 20});
    tracker->SetOffset({0, -1, 2});
    tracker->SetSpeed(3);
    tracker->FocusImmediately();
    ExpectVec(Rig(), {1, 5.5f, 14});
    tracker->ManualUpdate(0.02f);
    ExpectVec(Rig(), {1, 5.5f, 14}); // an unmoved target leaves it there
}

TEST_F(CameraTrackerTest, EachAxisClosesItsShareOfTheGapAndSidewaysLessWhenClose) {
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        float speed, deltaTime;
        Vec3 fromGoal; // rig position minus goal before the step
        Vec3 moved;    // how far the step moves the rig
    };
    // Total offset (0, 3, −4): length 5, so x eases fully from 2.5 units aside.
    const Case cases[] = {
        {"1 aside: k = 0.4", 3, 0.02f, {1, 0, 0}, {-0.024f, 0, 0}},
        {"1 aside, the other way", 3, 0.02f, {-1, 0, 0}, {0.024f, 0, 0}},
        {"3 aside: k = 1", 3, 0.02f, {3, 0, 0}, {-0.18f, 0, 0}},
        {"y and z close t = 0.06", 3, 0.02f, {0, 2, -1}, {0, -0.12f, 0.06f}},
        {"a whole step reaches y and z", 60, 0.02f, {0.5f, 2, -1}, {-0.1f, -2, 1}},
        {"and x from half the offset on", 60, 0.02f, {2.5f, 2, -1}, {-2.5f, -2, 1}},
        {"speed 0 moves nothing", 0, 0.02f, {2, 2, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tracker = Track({0, 3, -4});
        tracker->SetSpeed(c.speed);
        Vec3 goal = target->transform().position() + Vec3{0, 3, -4};
        view->transform().SetPosition(goal + c.fromGoal);
        tracker->ManualUpdate(c.deltaTime);
        ExpectVec(Rig() - (goal + c.fromGoal), c.moved, 1e-4f);
    }
}

TEST_F(CameraTrackerTest, AZeroTotalOffsetFollowsSidewaysLikeTheOtherAxes) {
    ASSERT_NE(view, nullptr);
    auto tracker = Track({0, 3, -4});
    tracker->SetOffset({0, -3, 4}); // cancels the base offset: the rig sits on the target
    tracker->SetSpeed(3);
    // No sideways distance either: 0 over a zero length must not poison x.
    target->transform().SetPosition({0, 0.5f, 1});
    tracker->ManualUpdate(0.02f);
    Vec3 p = Rig();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    ExpectVec(p, {0, 3.32f, -3.7f});
    // From there toward the goal (1, 0.5, 1) by t = 0.06 on every axis, x included.
    target->transform().SetPosition({1, 0.5f, 1});
    tracker->ManualUpdate(0.02f);
    ExpectVec(Rig(), {0.06f, 3.32f + (0.5f - 3.32f) * 0.06f, -3.7f + 4.7f * 0.06f});
    EXPECT_EQ(CameraTracker::SidewaysFactor(0.0f, Vec3::Zero()), 1.0f);
}

TEST_F(CameraTrackerTest, StoppedTrackerHoldsTheRigAndTheFieldOfViewIsSetInDegrees) {
    ASSERT_NE(view, nullptr);
    auto tracker = Track({0, 3, -4});
    tracker->SetSpeed(3);
    tracker->stopUpdatePosition = true;
    Vec3 before = Rig();
    target->transform().SetPosition({5, 5, 5});
    tracker->ManualUpdate(0.02f);
    ExpectVec(Rig(), before);
    tracker->SetFOV(60);
    EXPECT_EQ(view->main()->fieldOfView, 60.0f);
    tracker->SetFOV(45);
    EXPECT_EQ(view->main()->fieldOfView, 45.0f);
    ExpectVec(tracker->forward(), view->main()->transform().forward());
}

TEST_F(CameraTrackerTest, ShakeMovesOnlyTheShakeRootAlongTheViewAndPutsItBack) {
    ASSERT_NE(view, nullptr);
    auto tracker = Track({0, 6, -8});
    Transform& shake = *view->shakeRoot();
    Vec3 rest = shake.localPosition();
    Vec3 rig = Rig();
    tracker->Shake(0.5f);
    float furthest = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        Vec3 d = shake.localPosition() - rest;
        furthest = std::max(furthest, d.Magnitude());
        // The strength lies along the camera's forward: each axis within its share of it.
        Vec3 limit = view->main()->transform().forward() * 0.5f;
        EXPECT_LE(std::fabs(d.x), std::fabs(limit.x) + 1e-4f);
        EXPECT_LE(std::fabs(d.y), std::fabs(limit.y) + 1e-4f);
        EXPECT_LE(std::fabs(d.z), std::fabs(limit.z) + 1e-4f);
    }
    EXPECT_GT(furthest, 0.05f);
    ExpectVec(shake.localPosition(), rest); // back at rest after 0.25 s
    ExpectVec(Rig(), rig);
    // A second shake while one runs starts from the rest position, never from a shaken one.
    tracker->Shake(0.5f);
    Step(3);
    tracker->Shake(0.5f);
    StepSeconds(0.5f);
    ExpectVec(shake.localPosition(), rest);
}

} // namespace
