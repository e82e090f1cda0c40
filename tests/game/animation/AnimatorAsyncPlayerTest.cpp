#include "support/AnimationStates.h"
#include "support/GameTest.h"

#include "Extensions/AnimatorExtension.h"
#include "Utils/AnimatorAsyncPlayer.h"
#include "animation/Animator.h"

using namespace engine;
using game::AnimatorAsyncPlayer;
using game::AnimatorExtension;

namespace {

struct Host : Component {};

Routine CoWaitFor(AnimatorAsyncPlayer::WaitForAnimation wait) {
    co_yield wait.AsWait();
}

} // namespace

class AnimatorAsyncPlayerTest : public GameTest {
protected:
    AnimatorAsyncPlayerTest() {
        a = AnimationClip::Make(1.0f, false);
        b = AnimationClip::Make(0.5f, false);
        AnimatorLayer l;
        l.states = {State("A", a),
                    State("B", b),
                    State("SameAsB", b),
                    State("Fast", AnimationClip::Make(1.0f, false), 2.0f),
                    State("Loop", AnimationClip::Make(1.0f, true)),
                    State("Empty", nullptr),
                    State("Frozen", AnimationClip::Make(1.0f, false), 0.0f)};
        SceneObject* body = Create("Body");
        animator = body->AddComponent<Animator>();
        animator->SetController(AnimatorController::Make({l}));
        host = AddTo<Host>("Host");
        Step(); // the layer settles in A
    }

    /// Starts the routine in the routine phase of the next frame (as game code would, before
    /// the animators advance) and steps that frame.
    RoutineHandle StartDuringFrame(Routine routine, float frame = Frame) {
        auto pending = std::make_shared<Routine>(std::move(routine));
        auto handle = std::make_shared<RoutineHandle>();
        host->CallDelayed(0.0f,
                          [this, pending, handle] { *handle = host->StartRoutine(std::move(*pending)); });
        Step(1, frame);
        return *handle;
    }

    /// Steps frames until the routine has finished; returns the frames it took.
    int FramesUntilDone(const RoutineHandle& h, int limit = 1000) {
        int frames = 0;
        while (h.IsRunning() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    std::shared_ptr<AnimationClip> a, b;
    Animator* animator = nullptr;
    Host* host = nullptr;
};

TEST_F(AnimatorAsyncPlayerTest, ClipWatchLooksInTheRequestFrameAndThenFrameByFrame) {
    std::shared_ptr<const AnimationClip> reported;
    int calls = 0;
    auto onClip = [&](const std::shared_ptr<const AnimationClip>& c) {
        reported = c;
        ++calls;
    };
    // Requested and watched in the same frame: nothing is visible before the animator runs.
    int callsInRequestFrame = -1;
    RoutineHandle h;
    host->CallDelayed(0.0f, [&] {
        animator->CrossFadeInFixedTime("B", 0.02f);
        h = host->StartRoutine(AnimatorExtension::CoGetNextClipInfoForCrossFade(animator, 0, onClip));
        callsInRequestFrame = calls;
    });
    Step();
    EXPECT_EQ(callsInRequestFrame, 0);
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, b);
    EXPECT_FALSE(h.IsRunning());

    // A fade already under way is reported in the first step.
    animator->CrossFadeInFixedTime("A", 0.2f);
    Step();
    host->StartRoutine(AnimatorExtension::CoGetNextClipInfoForCrossFade(animator, 0, onClip));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, a);
}

TEST_F(AnimatorAsyncPlayerTest, AFadeToTheClipAlreadyPlayingWaitsForALaterFadeToAnotherClip) {
    animator->Play("B");
    Step();
    bool changed = false;
    auto plays = host->StartRoutine(AnimatorExtension::CoCrossFadeInFixedTime(animator, "SameAsB", 0.02f));
    auto h = host->StartRoutine(AnimatorExtension::CoWaitForChangeStateAfterCrossFade(animator, 0));
    Step(40);
    EXPECT_TRUE(h.IsRunning()) << "a fade between two states of one clip is no change";
    EXPECT_TRUE(plays.IsRunning());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("SameAsB"));
    host->StartRoutine(AnimatorExtension::CoGetNextClipInfoForCrossFade(
        animator, 0, [&](const std::shared_ptr<const AnimationClip>& c) { changed = c == a; }));
    animator->CrossFadeInFixedTime("A", 0.02f);
    Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(changed);
}

TEST_F(AnimatorAsyncPlayerTest, PlayWaitsToTheEndOfTheFirstPassOrUntilTheLayerMovesOn) {
    auto h = StartDuringFrame(AnimatorAsyncPlayer::CoPlay(animator, "A"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    // 1 s at 60 frames a second: the poll of the 60th frame after the start sees 1.0.
    EXPECT_EQ(FramesUntilDone(h), 60);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 61.0f / 60.0f, 1e-4f)
        << "one more advance";

    h = StartDuringFrame(AnimatorExtension::CoPlay(animator, Animator::StringToHash("Base Layer.A")));
    Step(10);
    animator->Play("B");
    Step();
    EXPECT_TRUE(h.IsRunning()) << "the poll came before the animator applied the switch";
    Step();
    EXPECT_FALSE(h.IsRunning()) << "the layer left A";
}

TEST_F(AnimatorAsyncPlayerTest, TailOffsetShortensTheWaitAndCountsAtMostTheWholeClip) {
    struct Case {
        float tail;
        float expectedFraction;
        int expectedFrames;
    } cases[] = {{0.0f, 0.0f, 61}, {0.25f, 0.25f, 46}, {1.0f, 1.0f, 1}, {5.0f, 1.0f, 1}, {-1.0f, 0.0f, 61}};
    // Constructed between frames: the first poll is in the next frame, before it advances.
    for (const Case& c : cases) {
        animator->Play("A");
        AnimatorAsyncPlayer::WaitForAnimation wait(animator, 0, c.tail);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"))
            << "the zero advance applied the play";
        EXPECT_FLOAT_EQ(wait.tailOffsetNormalizedTime(), c.expectedFraction) << c.tail;
        EXPECT_EQ(FramesUntilDone(host->StartRoutine(CoWaitFor(wait))), c.expectedFrames) << c.tail;
    }
}

TEST_F(AnimatorAsyncPlayerTest, CrossFadeWaitMeasuresRealTimeAndWaitsTheRestInGameTime) {
    // Frames of 0.1 s of real time at half speed: 0.05 s of game time each. The fade is seen
    // one frame after the request (0.1 s real), so the rest is (1 - 0.1) / 1 = 0.9 s of game
    // time: 18 more frames. Measuring the first part in game time would give 19.
    Time::SetTimeScale(0.5f);
    animator->Play("Loop");
    Step(1, 0.1f);
    auto h = StartDuringFrame(AnimatorAsyncPlayer::CoCrossFadeInFixedTime(animator, "A", 0.02f), 0.1f);
    float start = Time::realtimeSinceStartup();
    int frames = 0;
    while (h.IsRunning() && frames < 100) {
        Step(1, 0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_NEAR(Time::realtimeSinceStartup() - start, 1.9f, 1e-3f);
}

TEST_F(AnimatorAsyncPlayerTest, CrossFadeWaitDividesByTheSpeedOfTheStateBeingLeft) {
    struct Case {
        const char* from;
        int expectedFrames; // frames of 0.1 s after the request
    } cases[] = {{"Loop", 10}, {"Fast", 6}, {"Frozen", 10}};
    // Loop (speed 1): 0.1 + 0.9. Fast (speed 2): 0.1 + 0.45 rounded up to a frame.
    // Frozen (speed 0): the rest is waited as it is, with no division by zero.
    for (const Case& c : cases) {
        animator->Play(c.from);
        Step(1, 0.1f);
        auto h = StartDuringFrame(AnimatorExtension::CoCrossFadeInFixedTime(animator, "A", 0.02f), 0.1f);
        int frames = 0;
        while (h.IsRunning() && frames < 100) {
            Step(1, 0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.expectedFrames) << c.from;
    }
}

TEST_F(AnimatorAsyncPlayerTest, StatesThatCannotPlayOutDoNotHoldTheCaller) {
    // No clip, or a speed of 0: the play's wait ends at its first poll.
    for (const char* state : {"Empty", "Frozen"})
        EXPECT_EQ(FramesUntilDone(host->StartRoutine(AnimatorAsyncPlayer::CoPlay(animator, state))), 1)
            << state;
    // A fade into a state without a clip reports no clip and ends the frame after.
    animator->Play("A");
    Step();
    bool reported = false;
    host->StartRoutine(AnimatorExtension::CoGetNextClipInfoForCrossFade(
        animator, 0, [&](const std::shared_ptr<const AnimationClip>& c) { reported = c == nullptr; }));
    auto h = StartDuringFrame(AnimatorAsyncPlayer::CoCrossFadeInFixedTime(animator, "Empty", 0.02f));
    EXPECT_EQ(FramesUntilDone(h), 2) << "seen the frame after the request, done the frame after that";
    EXPECT_TRUE(reported);
}

TEST_F(AnimatorAsyncPlayerTest, ARefusedRequestFinishesAtOnce) {
    auto h1 = host->StartRoutine(AnimatorAsyncPlayer::CoPlay(animator, "Missing"));
    auto h2 = host->StartRoutine(AnimatorExtension::CoCrossFadeInFixedTime(animator, 777));
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_TRUE(log.Contains("no state \"Missing\" on layer 0"));
    EXPECT_TRUE(log.Contains("no state with hash 777"));
}

TEST_F(AnimatorAsyncPlayerTest, ADestroyedAnimatorEndsTheWaits) {
    auto h1 = host->StartRoutine(AnimatorAsyncPlayer::CoPlay(animator, "A"));
    auto h2 = host->StartRoutine(AnimatorExtension::CoWaitForChangeStateAfterCrossFade(animator, 0));
    Step(5);
    scene().Destroy(&animator->sceneObject());
    Step();
    EXPECT_FALSE(h1.IsRunning());
    EXPECT_FALSE(h2.IsRunning());
}
