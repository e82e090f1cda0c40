/*
 * Checks the human rig prefab against a table of its motions: the clips on layer zero, the
 * difference in pose between variants, and a full run of MotionChecker over the list. The table
 * drives all three tests, so a state added to the rig has to be entered here too, or the count of
 * states no longer matches.
 */
#include "support/GameTest.h"

#include "Debugs/MotionChecker.h"
#include "animation/Animator.h"

#include <cstdio>

using namespace engine;
using game::MotionChecker;

namespace {

// One row stands for several states, named by the base and a number from 1: {"Walk", 6, ...}
// covers Walk1 to Walk6.
struct Motion {
    const char* base;
    int variants;
    bool loops;
    bool carries; // root motion moves the body
};

// The people's motions: base name, variant count, looping, carried by root motion.
const Motion Motions[] = {
    {"Idle", 14, true, false},      {"Walk", 6, true, false},          {"Run", 6, true, false},
    {"SlowRun", 3, true, false},    {"FastRun", 4, true, false},       {"BackRun", 1, true, false},
    {"Notice", 3, false, true},     {"Die", 2, false, true},           {"Jump", 6, false, true},
    {"HurdleJump", 2, false, true}, {"PassUnder", 7, false, true},     {"Stumble", 1, false, true},
    {"LookBack", 2, false, true},   {"PushedForward", 1, false, true},
};
// Used as complete names with no number added. They need no flags, because all of them are
// expected to play once and to carry root motion.
const char* const SidePushes[] = {"SidePushed1_L", "SidePushed1_R", "SidePushed_LieFaceDown1_L",
                                  "SidePushed_LieFaceDown1_R", "Rise_LieFaceDown1"};

// Gives 58 names from the table and 5 side pushes, 63 in all. Idle1 and Idle2 come first, which
// the motion checker test relies on when it swaps the first two.
std::vector<std::string> AllStates() {
    std::vector<std::string> names;
    for (const Motion& m : Motions)
        for (int n = 1; n <= m.variants; ++n)
            names.push_back(m.base + std::to_string(n));
    for (const char* s : SidePushes)
        names.push_back(s);
    return names;
}

} // namespace

class HumanRigTest : public GameTest {
protected:
    HumanRigTest() {
        SceneObject* rig = Instantiate("People/HumanRig");
        // A fatal assertion cannot be used in a constructor, so a failed load leaves animator null
        // and each test asserts on it first.
        if (rig) animator = rig->GetComponent<Animator>();
    }
    Animator* animator = nullptr;
};

TEST_F(HumanRigTest, TheRigHasEveryMotionOnLayerZeroWithAClipThatFitsIt) {
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    for (const Motion& m : Motions)
        for (int n = 1; n <= m.variants; ++n) {
            std::string name = m.base + std::to_string(n);
            auto clip = animator->StateClip(0, name);
            ASSERT_NE(clip, nullptr) << name;
            EXPECT_EQ(clip->isLooping(), m.loops) << name;
            EXPECT_EQ(clip->hasRootMotion(), m.carries) << name;
            EXPECT_GE(clip->length(), 0.4f) << name;
            EXPECT_LE(clip->length(), 4.0f) << name;
        }
    for (const char* s : SidePushes) {
        auto clip = animator->StateClip(0, s);
        ASSERT_NE(clip, nullptr) << s;
        EXPECT_FALSE(clip->isLooping()) << s;
        EXPECT_TRUE(clip->hasRootMotion()) << s;
    }
    // Every listed name was looked up above, so an equal count means the layer has no state that
    // the table leaves out.
    EXPECT_EQ(animator->controller()->layers()[0].states.size(), AllStates().size());
}

TEST_F(HumanRigTest, EveryBoneIsBoundAndVariantsOfAMotionLookDifferent) {
    ASSERT_NE(animator, nullptr);
    // An advance of zero makes the animator evaluate without moving time on, before the log is
    // searched for unbound bones.
    animator->Update(0.0f);
    EXPECT_FALSE(log.Contains("no bone"));
    // Local rotations of every object under the rig at five points of a state.
    auto bonePose = [&](const std::string& state) {
        std::vector<Quat> out;
        for (float at : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            animator->Play(state, 0, at);
            animator->Update(0.0f);
            // Walks the hierarchy in the same order every time, so equal indices in two results
            // mean the same object at the same point of the state.
            std::vector<Transform*> stack{&animator->transform()};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                out.push_back(t->localRotation());
                for (Transform* c : t->children())
                    stack.push_back(c);
            }
        }
        return out;
    };
    for (const Motion& m : Motions)
        for (int a = 1; a <= m.variants; ++a)
            for (int b = a + 1; b <= m.variants; ++b) {
                auto pa = bonePose(m.base + std::to_string(a));
                auto pb = bonePose(m.base + std::to_string(b));
                float largest = 0.0f;
                for (size_t i = 0; i < pa.size(); ++i)
                    largest = std::max(largest, Quat::Angle(pa[i], pb[i]));
                // One bone that differs enough at one of the five points is sufficient; the
                // variants may agree everywhere else.
                EXPECT_GT(largest, 8.0f) << m.base << a << " and " << m.base << b << " pose alike";
            }
}

TEST_F(HumanRigTest, TheMotionCheckerPlaysTheWholeTableAndRestoresTheFigure) {
    ASSERT_NE(animator, nullptr);
    auto* checker = animator->sceneObject().AddComponent<MotionChecker>();
    checker->SetAnimator(animator);
    // Idle1 is the state it starts in (its clip is already playing), so it comes after Idle2.
    std::vector<std::string> states = AllStates();
    std::swap(states[0], states[1]);
    // A directive, not a state. It is logged like the others, so 64 "Play: " lines are expected
    // for 63 states.
    std::vector<std::string> list = {"[ApplyRootMotion:true]"};
    list.insert(list.end(), states.begin(), states.end());
    checker->SetMotionNames(list);
    // Away from the origin, so that restoring the position can be told from resetting it to zero.
    animator->transform().SetLocalPosition({2, 0, 5});
    Step();
    checker->Execute();
    float start = Time::time();
    // Gives playback a frame to begin; the loop would end at once if playing() were still false.
    Step();
    // The limit in game time ends the loop if the checker gets stuck, and the check on playing()
    // then fails.
    while (checker->playing() && Time::time() - start < 600.0f)
        Step();
    float seconds = Time::time() - start;
    EXPECT_FALSE(checker->playing());
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    EXPECT_EQ(log.Count("Play: "), list.size());
    EXPECT_EQ(animator->transform().localPosition(), Vec3(2, 0, 5));
    // The directive switched root motion on, so this shows that the checker puts the setting back
    // too.
    EXPECT_FALSE(animator->applyRootMotion());
    std::printf("[ motion checker ] %zu entries in %.2f s of game time\n", list.size(), seconds);
    RecordProperty("seconds", std::to_string(seconds));
}
