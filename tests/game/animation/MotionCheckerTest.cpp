#include "support/GameTest.h"

#include "Debugs/MotionChecker.h"
#include "animation/Animator.h"

using namespace engine;
using game::MotionChecker;

namespace {

AnimatorState MotionState(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    return s;
}

} // namespace

class MotionCheckerTest : public GameTest {
protected:
    MotionCheckerTest() {
        auto idle = AnimationClip::Make(1.0f, true);
        AnimatorLayer l;
        l.states = {MotionState("Idle", idle), MotionState("SameAsIdle", idle),
                    MotionState("Wave", AnimationClip::Make(0.5f, false)),
                    MotionState("Spin", AnimationClip::Make(1.0f, true)),
                    MotionState("Hop", AnimationClip::Make(
                                           1.0f, false, {},
                                           RootMotionCurve{{0.0f, 1.0f}, {Vec3::Zero(), {0, 0, 3}}, {}}))};
        body = Create("Body");
        body->transform().SetLocalPosition({1, 2, 3});
        animator = body->AddComponent<Animator>();
        animator->SetController(AnimatorController::Make({l}));
        checker = body->AddComponent<MotionChecker>();
        checker->SetAnimator(animator);
        Step();
        log.Clear();
    }

    /// Steps until the run has ended; returns the seconds of game time it took.
    float RunToEnd(float limit = 600.0f) {
        float start = Time::time();
        // Execute() leaves playing() false until a frame has run, so without this step the loop
        // below would end at once. At the limit the method returns with the run still going.
        Step();
        while (checker->playing() && Time::time() - start < limit)
            Step();
        return Time::time() - start;
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Info) out.push_back(e.message);
        return out;
    }

    SceneObject* body = nullptr;
    Animator* animator = nullptr;
    MotionChecker* checker = nullptr;
};

TEST_F(MotionCheckerTest, AnEmptyListLogsStartAndEndInOneStep) {
    checker->Execute();
    EXPECT_FALSE(checker->playing());
    Step();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"モーション再生", "モーション終了"}));
    EXPECT_FALSE(checker->playing());
}

TEST_F(MotionCheckerTest, CommandsAndStatesAreLoggedAndEmptyEntriesSkipped) {
    checker->SetMotionNames(
        {"", "[ResetY]", "[ApplyRootMotion:true]", "Hop", "[ApplyRootMotion:false]", "Wave"});
    checker->Execute();
    Step();
    EXPECT_EQ(body->transform().localPosition().y, 0.0f) << "[ResetY] ran in the first step";
    EXPECT_TRUE(animator->applyRootMotion());
    Step(30);
    EXPECT_GT(body->transform().localPosition().z, 3.5f) << "root motion carries the hop";
    RunToEnd();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "モーション再生", "Play: [ResetY]", "Play: [ApplyRootMotion:true]", "Play: Hop",
                           "Play: [ApplyRootMotion:false]", "Play: Wave", "モーション終了"}));
    EXPECT_EQ(body->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_FALSE(animator->applyRootMotion());
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "back in the state it found";
}

TEST_F(MotionCheckerTest, RootMotionSwitchedOnDuringARunIsSwitchedBackOff) {
    checker->SetMotionNames({"[ApplyRootMotion:true]"});
    checker->Execute();
    Step();
    EXPECT_FALSE(animator->applyRootMotion());
    // The reverse case: the flag is on before the run and the command turns it off, so a checker
    // that just cleared it at the end would fail here.
    animator->SetApplyRootMotion(true);
    checker->SetMotionNames({"[ApplyRootMotion:false]"});
    checker->Execute();
    Step(2);
    EXPECT_TRUE(animator->applyRootMotion());
}

TEST_F(MotionCheckerTest, LoopingStatesHoldTwoSecondsAndOthersUntilTheirClipHasPlayed) {
    struct Case {
        const char* state;
        float seconds;
    } cases[] = {{"Spin", 2.0f}, {"Wave", 0.5f}, {"Hop", 1.0f}};
    for (const Case& c : cases) {
        checker->SetMotionNames({c.state});
        checker->Execute();
        float took = RunToEnd();
        EXPECT_GE(took, c.seconds) << c.state;
        EXPECT_LT(took, c.seconds + 0.1f) << c.state; // the fade is seen a frame or two later
    }
}

TEST_F(MotionCheckerTest, ExecuteTwiceBeforeTheNextFrameStartsOneRun) {
    checker->SetMotionNames({"Wave"});
    checker->Execute();
    checker->Execute();
    RunToEnd();
    Step(10);
    EXPECT_EQ(log.Count("モーション再生"), 1u);
    // A request made during a run is dropped when the run ends.
    checker->Execute();
    // This step starts the second run, so the next Execute() arrives while Wave is playing.
    Step();
    checker->Execute();
    RunToEnd();
    Step(10);
    EXPECT_EQ(log.Count("モーション再生"), 2u);
}

TEST_F(MotionCheckerTest, MissingStatesAndTheClipAlreadyPlayingAreSkippedWithAnError) {
    // Nope has no state; Idle is playing when the run starts, so it and SameAsIdle are refused by
    // their clip. Wave's 0.5 seconds and Spin's 2 make 2.5, which stays under 3 only if the
    // refused entries take almost no time.
    checker->SetMotionNames({"Nope", "Idle", "SameAsIdle", "Wave", "Spin"});
    checker->Execute();
    float took = RunToEnd(30.0f);
    EXPECT_FALSE(checker->playing()) << "the run ended";
    EXPECT_LT(took, 3.0f);
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("Nope"), std::string::npos);
    EXPECT_NE(errors[1].find("[MotionChecker] Idle: its clip is already playing"), std::string::npos);
    EXPECT_NE(errors[2].find("[MotionChecker] SameAsIdle: its clip is already playing"), std::string::npos);
    EXPECT_TRUE(log.Contains("Play: Spin")) << "the run went on";
    EXPECT_EQ(log.Count("モーション終了"), 1u);
    EXPECT_EQ(body->transform().localPosition(), Vec3(1, 2, 3));
    // A further run starts as usual.
    checker->SetMotionNames({"Wave"});
    checker->Execute();
    RunToEnd();
    EXPECT_EQ(log.Count("モーション終了"), 2u);
}
