#include "support/AnimationStates.h"
#include "support/GameTest.h"

#include "animation/AnimationSystem.h"
#include "animation/Animator.h"
#include "render/Camera.h"
#include "render/IRenderDevice.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Two keys turn the bone about x from rest to the given angle, so the pose at time t is degrees ×
// t / length. The empty last list means the clip keys no positions.
BoneCurve Swing(const std::string& bone, float length, float degrees) {
    return BoneCurve{bone, {0.0f, length}, {Quat::Identity(), Quat::Euler(degrees, 0, 0)}, {}};
}

float Angle(Quat a, Quat b) {
    return Quat::Angle(a, b);
}

} // namespace

class AnimatorTest : public GameTest {
protected:
    AnimatorTest() {
        walk = AnimationClip::Make(1.0f, true, {Swing("Leg", 1.0f, 90.0f)});
        // Jump differs from Walk in each respect the tests rely on: it lasts 2 seconds, does not
        // loop, swings the other way and carries root motion of 4 units along z with a 90 degree
        // turn.
        jump = AnimationClip::Make(2.0f, false, {Swing("Leg", 2.0f, -60.0f)},
                                   RootMotionCurve{{0.0f, 2.0f}, {Vec3::Zero(), {0, 0, 4}}, {0.0f, 90.0f}});
        // Neither a layer name nor a default state is set here. The tests rely on the name being
        // "Base Layer" and on the first state, Walk, being the one that starts.
        AnimatorLayer base;
        // Walk and Fast share one clip, so only the state tells them apart. Empty has no clip at
        // all, which the reporting code must cope with.
        base.states = {State("Walk", walk), State("Jump", jump), State("Fast", walk, 2.0f),
                       State("Empty", nullptr)};
        controller = AnimatorController::Make({base});
        body = Create("Body");
        // Leg hangs below Hips rather than directly below the body, so bones have to be found by
        // name deeper than the first level of children.
        SceneObject* hips = Create("Hips", body);
        leg = Create("Leg", hips);
        animator = body->AddComponent<Animator>();
        animator->SetController(controller);
    }

    std::shared_ptr<AnimationClip> walk, jump;
    std::shared_ptr<AnimatorController> controller;
    SceneObject* body = nullptr;
    SceneObject* leg = nullptr;
    Animator* animator = nullptr;
};

// The empty text gives the bare starting value 2166136261, which is above the signed maximum and
// so becomes -2128831035. Comparing the casts pins the same 32 bits read as a signed number.
TEST_F(AnimatorTest, StringToHashIsFnv1aAsSignedInteger) {
    struct Case {
        const char* text;
        uint32_t fnv;
    } cases[] = {{"", 2166136261u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
    for (const Case& c : cases)
        EXPECT_EQ(Animator::StringToHash(c.text), static_cast<int32_t>(c.fnv)) << c.text;
    const AnimatorState* s = controller->FindState(0, "Walk");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fullPathHash, Animator::StringToHash("Base Layer.Walk"));
    EXPECT_EQ(controller->FindState(0, Animator::StringToHash("Base Layer.Jump"))->name, "Jump");
    EXPECT_EQ(controller->FindState(0, Animator::StringToHash("Jump"))->name, "Jump");
}

// The failing names are near misses: one letter short or long, a wrong separator of the same
// width, a clipped layer name, and an empty layer or state part. A lookup that compared only the
// ending or only the length would accept some of them.
TEST_F(AnimatorTest, FindsAStateByItsShortNameOrFullPathOnly) {
    struct Case {
        const char* name;
        const char* found; // "": no state
    } cases[] = {{"Jump", "Jump"},        {"Base Layer.Jump", "Jump"},
                 {"Base Layer.Jum", ""},  {"Base Layer.Jumps", ""},
                 {"Base LayerxJump", ""}, {"Base Laye.Jump", ""},
                 {".Jump", ""},           {"Base Layer.", ""}};
    for (const Case& c : cases) {
        const AnimatorState* s = controller->FindState(0, std::string(c.name));
        EXPECT_EQ(s ? s->name : "", c.found) << c.name;
    }
}

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlayTakesEffectAtTheNextUpdate) {
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    ASSERT_TRUE(animator->Play("Jump"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) << "not before an update";
    // A zero update applies the queued request without moving time, which is why the new state
    // reads exactly 0 below.
    animator->Update(0.0f);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Base Layer.Jump"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_FALSE(info.loop);
    EXPECT_FALSE(animator->IsInTransition(0));

    // The last argument is a fraction of the clip, not seconds: 0.25 starts Walk a quarter of the
    // way through.
    animator->Play(Animator::StringToHash("Base Layer.Walk"), 0, 0.25f);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

// Normalised time is seconds × speed / length. Fast gives 0.25 × 2 / 1 = 0.5, and Jump gives 3 / 2
// = 1.5: even a clip that does not loop is not capped at 1.
TEST_F(AnimatorTest, NormalisedTimeFollowsSpeedAndKeepsGrowingPastTheFirstPass) {
    animator->Play("Fast");
    animator->Update(0.0f);
    animator->Update(0.25f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speed, 2.0f);
    animator->Play("Jump");
    animator->Update(0.0f);
    animator->Update(3.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5f);
}

TEST_F(AnimatorTest, WritesTheBoneLocalRotationsOfTheClip) {
    animator->Play("Walk");
    animator->Update(0.0f);
    animator->Update(0.5f);
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler(45, 0, 0)), 0.0f, 0.1f);
    animator->Update(0.75f); // a loop wraps to 0.25
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler(22.5f, 0, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, CrossFadeShowsTheDestinationAsNextUntilTheFadeEnds) {
    animator->Play("Walk", 0, 0.5f);
    animator->Update(0.0f); // leg at 45 degrees
    ASSERT_TRUE(animator->CrossFadeInFixedTime("Jump", 0.1f));
    EXPECT_FALSE(animator->IsInTransition(0));
    // This one update both begins the fade and advances it, so 0.05 of the 0.1 seconds is already
    // used when the checks run.
    animator->Update(0.05f);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    ASSERT_TRUE(animator->GetNextAnimatorStateInfo(0).has_value());
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0)->IsName("Jump"));
    ASSERT_EQ(animator->GetNextAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator->GetNextAnimatorClipInfo(0)[0].clip, jump);
    EXPECT_EQ(animator->GetCurrentAnimatorClipInfo(0)[0].clip, walk);
    // Half-way through the fade the leg is half-way from where it was to the jump's pose.
    float jumpPose = -60.0f * 0.05f / 2.0f;
    // The jump's pose is -1.5 degrees, so the blend is (45 - 1.5) / 2 = 21.75. It starts from the
    // 45 degrees the leg had at the request, not from the 49.5 that Walk would reach after another
    // 0.05 seconds.
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler((45.0f + jumpPose) / 2.0f, 0, 0)), 0.0f,
                0.1f);
    animator->Update(0.05f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).has_value());
    EXPECT_TRUE(animator->GetNextAnimatorClipInfo(0).empty());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    // Jump's time has run since the fade began, so it becomes current at 0.1 / 2 = 0.05 and does
    // not restart.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f / 2.0f, 1e-5f);
}

// A frame of 1/60 second is about 0.017, longer than the 0.01 fade, so plain elapsed time would
// finish it in the first advance and nobody could observe the transition.
TEST_F(AnimatorTest, AFadeShorterThanAFrameStaysVisibleForOneWholeAdvance) {
    // Begun by the update that advances (no zero update before), and begun by a zero update.
    for (bool zeroFirst : {false, true}) {
        // The previous pass ends in Jump, so each pass has to return to Walk before it fades
        // again.
        animator->Play("Walk");
        animator->Update(0.0f);
        animator->CrossFadeInFixedTime("Jump", 0.01f);
        if (zeroFirst) animator->Update(0.0f);
        animator->Update(1.0f / 60.0f);
        EXPECT_TRUE(animator->IsInTransition(0)) << zeroFirst;
        animator->Update(1.0f / 60.0f);
        EXPECT_FALSE(animator->IsInTransition(0)) << zeroFirst;
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump")) << zeroFirst;
    }
}

TEST_F(AnimatorTest, ACrossFadeDuringAnotherTakesOver) {
    animator->CrossFadeInFixedTime("Jump", 0.5f);
    animator->Update(0.1f);
    animator->CrossFadeInFixedTime("Fast", 0.5f);
    animator->Update(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f / 2.0f, 1e-5f);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0)->IsName("Fast"));
    animator->Update(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fast"));
}

TEST_F(AnimatorTest, PlayDuringAFadeEndsTheFade) {
    animator->CrossFadeInFixedTime("Jump", 0.5f);
    animator->Update(0.1f);
    animator->Play("Fast");
    animator->Update(0.0f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fast"));
}

TEST_F(AnimatorTest, ARequestForAMissingStateLogsItsNameAndChangesNothing) {
    animator->Play("Jump");
    // Moving into Jump first makes the normalised time nonzero, so a failed request that restarted
    // the state would be noticed.
    animator->Update(0.3f);
    AnimatorStateInfo before = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FALSE(animator->Play("Dance"));
    EXPECT_FALSE(animator->CrossFadeInFixedTime("Dance", 0.1f));
    EXPECT_FALSE(animator->Play(12345));
    EXPECT_FALSE(animator->Play("Walk", 3));
    animator->Update(0.0f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash, before.fullPathHash);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before.normalizedTime);
    EXPECT_FALSE(animator->IsInTransition(0));
    // Play and the cross fade both log the same text for a missing name, hence two. The bad hash
    // and the bad layer have messages of their own.
    EXPECT_EQ(log.Count("no state \"Dance\" on layer 0"), 2u);
    EXPECT_TRUE(log.Contains("no state with hash 12345"));
    EXPECT_TRUE(log.Contains("no layer 3"));
}

// A state without a clip can still be faded to and become current. Its normalised time stays 0
// however long it runs, since there is no length to divide by.
TEST_F(AnimatorTest, AStateWithoutAClipReportsNoClipAndLengthZero) {
    animator->CrossFadeInFixedTime("Empty", 0.1f);
    animator->Update(0.05f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorClipInfo(0).empty());
    animator->Update(0.1f);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Empty"));
    EXPECT_FLOAT_EQ(info.length, 0.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(0).empty());
}

// The clip's motion is relative to the body's facing. Facing +x, the 4 units along the clip's z
// take x from 1 to 5, and the 90 degree turn takes the yaw from 90 to 180.
TEST_F(AnimatorTest, RootMotionMovesAndTurnsTheBodyOnlyWhenOn) {
    body->transform().SetPosition({1, 0, 0});
    body->transform().SetRotation(Quat::Euler(0, 90, 0)); // facing +x
    animator->Play("Jump");
    animator->Update(0.0f);
    animator->Update(1.0f);
    EXPECT_EQ(body->transform().position(), Vec3(1, 0, 0)) << "root motion is off";

    animator->SetApplyRootMotion(true);
    // Playing the state again restarts it, so the 2-second update covers the whole motion from its
    // first key.
    animator->Play("Jump");
    animator->Update(0.0f);
    animator->Update(2.0f);
    Vec3 p = body->transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(body->transform().eulerAngles().y, 180.0f, 1e-2f);
    animator->Update(1.0f); // a non-looping clip has ended: nothing more
    EXPECT_NEAR(body->transform().position().x, 5.0f, 1e-4f);
}

// Ten quarter-second updates make 2.5 passes of 2 units, giving 5. The 1.6-second update runs from
// 2.5 to 4.1 passes, giving 8.2. Comparing only the wrapped times, 0.5 and 0.1, would move the
// body backwards.
TEST_F(AnimatorTest, LoopingRootMotionCarriesOnThroughEachPass) {
    auto stride =
        AnimationClip::Make(1.0f, true, {}, RootMotionCurve{{0.0f, 1.0f}, {Vec3::Zero(), {0, 0, 2}}, {}});
    AnimatorLayer l;
    l.states = {State("Stride", stride)};
    animator->SetController(AnimatorController::Make({l}));
    animator->SetApplyRootMotion(true);
    for (int i = 0; i < 10; ++i)
        animator->Update(0.25f);
    EXPECT_NEAR(body->transform().position().z, 5.0f, 1e-4f);
    animator->Update(1.6f); // one update across a pass's end
    EXPECT_NEAR(body->transform().position().z, 8.2f, 1e-3f);
}

// Thirty frames of 1/60 second are 0.5 seconds, a quarter of Jump. Disabling freezes that time and
// enabling resumes from it; sixty frames at half speed then add another quarter.
TEST_F(AnimatorTest, FramesAdvanceEnabledAnimatorsInTheAnimationPhase) {
    animator->Play("Jump");
    Step(30);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
    animator->SetEnabled(false);
    Step(30);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
    animator->SetEnabled(true);
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    scene().Destroy(body);
    // The count is read after a further frame, by which point the destroyed body's animator must
    // have left the system.
    Step();
    EXPECT_EQ(scene().System<AnimationSystem>().count(), 0u);
}

// Two states share the clip with the unknown bone, yet one message is expected. Tail is keyed
// before Leg, so this also shows that a missing bone does not stop or shift the ones after it: 10
// × 0.5 = 5 degrees.
TEST_F(AnimatorTest, AMissingBoneIsReportedOnce) {
    auto clip = AnimationClip::Make(1.0f, true, {Swing("Tail", 1.0f, 10.0f), Swing("Leg", 1.0f, 10.0f)});
    AnimatorLayer l;
    l.states = {State("Wag", clip), State("Wag2", clip)};
    animator->SetController(AnimatorController::Make({l}));
    animator->Update(0.5f);
    EXPECT_EQ(log.Count("no bone \"Tail\""), 1u);
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler(5, 0, 0)), 0.0f, 0.1f);
}

// Leg is the first curve in Kick but the second in Bow. Matching curves to bones by position would
// put Bow's hip rotation on the leg; at half time the right poses are 20 for Hips and -10 for Leg.
TEST_F(AnimatorTest, ClipsKeyingBonesInOtherOrdersPoseTheirOwnBones) {
    auto bow = AnimationClip::Make(1.0f, true, {Swing("Hips", 1.0f, 40.0f), Swing("Leg", 1.0f, -20.0f)});
    auto kick = AnimationClip::Make(1.0f, true, {Swing("Leg", 1.0f, 80.0f)});
    AnimatorLayer l;
    l.states = {State("Kick", kick), State("Bow", bow)};
    animator->SetController(AnimatorController::Make({l}));
    Transform& hips = *leg->transform().parent();
    animator->Update(0.5f);
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler(40, 0, 0)), 0.0f, 0.1f);
    animator->Play("Bow", 0, 0.5f);
    animator->Update(0.0f);
    EXPECT_NEAR(Angle(hips.localRotation(), Quat::Euler(20, 0, 0)), 0.0f, 0.1f);
    EXPECT_NEAR(Angle(leg->transform().localRotation(), Quat::Euler(-10, 0, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, ABoneDestroyedInPlayIsLeftAloneAndTheOthersArePosedStill) {
    // The animator keeps its bones' transforms between frames; one destroyed in play must drop
    // out of the pose (its memory is freed at the frame's end), whatever else dies meanwhile.
    auto bow = AnimationClip::Make(1.0f, true, {Swing("Hips", 1.0f, 40.0f), Swing("Leg", 1.0f, -20.0f)});
    AnimatorLayer l;
    l.states = {State("Bow", bow)};
    animator->SetController(AnimatorController::Make({l}));
    Transform& hips = *leg->transform().parent();
    SceneObject* other = Create("Other");
    animator->Update(0.25f);
    EXPECT_NEAR(Angle(hips.localRotation(), Quat::Euler(10, 0, 0)), 0.0f, 0.1f);
    Step(); // the animation phase poses it too: a frame's posing and Update share the bones
    scene().Destroy(other);
    scene().Destroy(leg);
    Step(); // frees the destroyed objects
    float before = Angle(hips.localRotation(), Quat::Identity());
    animator->Update(0.25f);
    EXPECT_GT(std::fabs(Angle(hips.localRotation(), Quat::Identity()) - before), 0.5f);
    EXPECT_EQ(hips.childCount(), 0u);
}

TEST_F(AnimatorTest, EveryRigOfACrowdIsPosedWhileOthersAroundItDieOrStop) {
    // The phase fetches each rig's parts a few rigs before it poses it: rigs that died, bones
    // destroyed and animators switched off around a rig must neither be touched nor keep the
    // rigs after them from being posed.
    constexpr int Rigs = 40;
    struct Rig {
        SceneObject* root;
        SceneObject* leg;
        Animator* animator;
    };
    std::vector<Rig> rigs;
    for (int i = 0; i < Rigs; ++i) {
        SceneObject* root = Create("Person");
        SceneObject* hips = Create("Hips", root);
        SceneObject* limb = Create("Leg", hips);
        auto* a = root->AddComponent<Animator>();
        a->SetController(controller);
        rigs.push_back({root, limb, a});
    }
    Step();
    enum class Fate { Lives, Dies, LosesItsBone, Stops };
    auto fate = [](int i) {
        if (i % 7 == 3) return Fate::Dies;
        if (i % 5 == 1) return Fate::LosesItsBone;
        if (i % 6 == 2) return Fate::Stops;
        return Fate::Lives;
    };
    for (int i = 0; i < Rigs; ++i) {
        if (fate(i) == Fate::Dies) scene().Destroy(rigs[i].root);
        if (fate(i) == Fate::LosesItsBone) scene().Destroy(rigs[i].leg);
        if (fate(i) == Fate::Stops) rigs[i].animator->SetEnabled(false);
    }
    Step(); // frees the destroyed objects
    std::vector<Quat> before(Rigs);
    for (int i = 0; i < Rigs; ++i)
        if (fate(i) == Fate::Lives || fate(i) == Fate::Stops)
            before[i] = rigs[i].leg->transform().localRotation();
    for (int frame = 0; frame < 3; ++frame)
        Step();
    for (int i = 0; i < Rigs; ++i) {
        SCOPED_TRACE("rig " + std::to_string(i));
        if (fate(i) == Fate::Lives) {
            // The walk swings the leg 90 degrees a second: three frames turn it.
            EXPECT_GT(Angle(before[i], rigs[i].leg->transform().localRotation()), 1.0f);
        } else if (fate(i) == Fate::Stops) {
            EXPECT_EQ(Angle(before[i], rigs[i].leg->transform().localRotation()), 0.0f);
        }
    }
}

TEST_F(AnimatorTest, FarRigsPoseAtALowerRateOnlyWhileDrawnAndTheirRootsMoveEveryFrame) {
    SceneObject* eye = Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    animator->SetApplyRootMotion(true);
    NullRenderDevice device;
    struct Case {
        float distance;
        bool drawn;
        int posedFrames; // of 8
    };
    for (Case c : {Case{10, true, 8}, Case{45, true, 4}, Case{200, true, 2}, Case{200, false, 8}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance) + (c.drawn ? ", drawn" : ", headless"));
        app->SetRenderDevice(c.drawn ? &device : nullptr);
        body->transform().SetPosition({0, 0, c.distance});
        animator->Play("Jump");
        Step();
        int posed = 0, moved = 0;
        for (int i = 0; i < 8; ++i) {
            Quat pose = leg->transform().localRotation();
            Vec3 root = body->transform().position();
            Step();
            posed += Angle(pose, leg->transform().localRotation()) > 1e-3f;
            moved += (body->transform().position() - root).Magnitude() > 1e-4f;
        }
        EXPECT_EQ(posed, c.posedFrames);
        EXPECT_EQ(moved, 8);
    }
    app->SetRenderDevice(nullptr);
}

// ---- content ----

class AnimatorContentTest : public GameTest {
protected:
    AnimatorContentTest() {
        // The test's name too: in the browser build every process has the same pid, and ctest
        // runs the tests of this fixture side by side.
        dir = std::filesystem::temp_directory_path() /
              ("rollpaint_anim_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Anim");
        Resources::SetContentRoot(dir);
    }
    ~AnimatorContentTest() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a test loads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Anim" / (name + ".json")) << text;
    }

    std::filesystem::path dir;
};

TEST_F(AnimatorContentTest, LoadsAControllerAndItsClipsByPath) {
    Write("Wave", R"({"asset": "AnimationClip", "length": 2, "loop": true,
        "curves": [{"bone": "Arm", "times": [0, 1, 2], "rotations": [[0,0,0], [0,0,80], [0,0,0]]}]})");
    // The default state is listed second, so falling back to the first state would be caught.
    // Still names no clip, which is allowed and loads as null.
    Write("Ctrl", R"({"asset": "AnimatorController", "layers": [{"name": "Base Layer", "defaultState": "Wave",
        "states": [{"name": "Still"}, {"name": "Wave", "clip": "Anim/Wave", "speed": 0.5}]}]})");
    auto c = Resources::Load<AnimatorController>("Anim/Ctrl");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DefaultState(0)->name, "Wave");
    // Comparing the pointers shows that the controller and a direct load share one clip object.
    EXPECT_EQ(c->FindState(0, "Wave")->clip, Resources::Load<AnimationClip>("Anim/Wave"));
    EXPECT_EQ(c->FindState(0, "Wave")->clip->name(), "Wave");
    EXPECT_EQ(c->FindState(0, "Still")->clip, nullptr);
}

// Each case must fail with exactly one error that holds both the path of the loaded file and the
// specific problem. For MissingClip, the same message therefore names the controller and the clip
// it could not find.
TEST_F(AnimatorContentTest, BadContentNamesTheFileAndWhatIsWrong) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"NoLength", R"({"asset": "AnimationClip", "length": 0})", "length must be more than 0"},
        {"Counts", R"({"asset": "AnimationClip", "length": 1, "curves": [{"bone": "A", "times": [0, 1],
                       "rotations": [[0,0,0]]}]})",
         "2 times but 1 rotations"},
        {"Backwards", R"({"asset": "AnimationClip", "length": 1, "curves": [{"bone": "A", "times": [0.5, 0.2],
                          "rotations": [[0,0,0], [0,0,0]]}]})",
         "key times go backwards"},
        {"Late", R"({"asset": "AnimationClip", "length": 1, "curves": [{"bone": "A", "times": [2],
                     "rotations": [[0,0,0]]}]})",
         "outside 0..1"},
        {"Typo", R"({"asset": "AnimationClip", "length": 1, "curves": [{"bone": "A", "time": [0]}]})",
         "field time: no such field"},
        {"Twice",
         R"({"asset": "AnimatorController", "layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
         "\"A\" is listed twice"},
        {"Default",
         R"({"asset": "AnimatorController", "layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
         "defaultState \"B\""},
        {"Speed", R"({"asset": "AnimatorController", "layers": [{"states": [{"name": "A", "speed": -1}]}]})",
         "field speed: -1 is out of range 0..100"},
        {"MissingClip",
         R"({"asset": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": "Anim/None"}]}]})",
         "Anim/None.json"},
    };
    for (const Case& c : cases) {
        Write(c.name, c.text);
        // Clearing here limits the error count below to this case's load.
        log.Clear();
        EXPECT_EQ(Resources::LoadAsset(std::string("Anim/") + c.name), nullptr) << c.name;
        auto errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(std::string("Anim/") + c.name + ".json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}
