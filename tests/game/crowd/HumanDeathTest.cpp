// Death from every state, the level's hit list, and a dead person staying dead.
#include "game/crowd/CrowdFixture.h"

#include <algorithm>

using namespace engine;
using game::HumanView;

class HumanDeathTest : public CrowdFixture {
protected:
    /// Steps until the level has collected `h` once; returns the steps in which it was listed.
    int StepsListing(HumanView* h, float seconds) {
        size_t from = hitsPerStep.size();
        StepSeconds(seconds);
        int n = 0;
        for (size_t i = from; i < hitsPerStep.size(); ++i)
            n += int(std::count(hitsPerStep[i].begin(), hitsPerStep[i].end(), h));
        return n;
    }
};

// Each row brings a person into a state, then the ball touches it: the death takes over at
// once, is collected in one step, and whatever was playing finishes without undoing it.
TEST_F(HumanDeathTest, TheBallKillsInEveryStateAndTheInterruptedMotionLeavesItDead) {
    Collider* jump = Tagged("Jump", "JumpTrigger");
    Collider* hurdle = Tagged("Hurdle", "HurdleJumpTrigger");
    Collider* under = Tagged("Under", "PassUnderTrigger");
    struct Row {
        const char* name;
        State during;
        Collider* obstacle; // handed over while running
        bool notice;
        float x;
    };
    std::vector<Row> rows = {
        {"idling", State::Idling, nullptr, false, 0},     {"walking", State::Walking, nullptr, false, 10},
        {"noticing", State::Noticed, nullptr, true, 20},  {"running", State::Running, nullptr, true, 30},
        {"jumping", State::Jumped, jump, true, 40},       {"hurdling", State::HurdleJumped, hurdle, true, 50},
        {"ducking", State::PassedUnder, under, true, 60},
    };
    std::vector<HumanView*> people;
    for (const Row& r : rows) {
        people.push_back(Person({r.x, 0, 0}));
        if (r.during == State::Idling) Person({r.x + 1, 0, 0}); // company to stand with
    }
    StartLevel();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        HumanView* h = people[i];
        ASSERT_TRUE(StepUntil([h] { return h->state() == State::Idling || h->state() == State::Walking; }));
        if (r.notice) {
            SeeBall(h);
            if (r.during == State::Noticed) {
                ASSERT_TRUE(StepUntil([h] { return h->state() == State::Noticed; }));
            } else {
                ASSERT_TRUE(StepUntil([h] { return h->state() == State::Running; }));
            }
        }
        if (r.obstacle) {
            Touch(h, r.obstacle);
            ASSERT_TRUE(StepUntil([&] { return h->state() == r.during; }));
            StepSeconds(0.2f); // mid-air
        }
        ASSERT_EQ(h->state(), r.during);
        Color before = h->color;
        Kill(h);
        EXPECT_TRUE(h->justDie);
        EXPECT_EQ(StepsListing(h, 0.1f), 1);
        EXPECT_FALSE(h->justDie);
        EXPECT_EQ(h->state(), State::Died);
        EXPECT_TRUE(h->dead());
        Color c = h->material()->color();
        EXPECT_FLOAT_EQ(c.r, before.r * 0.5f);
        EXPECT_FLOAT_EQ(c.g, before.g * 0.5f);
        EXPECT_FLOAT_EQ(c.a, before.a);
        // Long after the interrupted motion would have ended (and called its completion).
        StepSeconds(4.0f);
        EXPECT_EQ(h->state(), State::Died);
        EXPECT_TRUE(Playing(h, "Die1") || Playing(h, "Die2"));
    }
}

TEST_F(HumanDeathTest, TheLevelListsThisStepsDeadInItsOwnOrderForOneStep) {
    HumanView* first = Person({0, 0, 0});
    HumanView* second = Person({10, 0, 0});
    HumanView* third = Person({20, 0, 0});
    StartLevel();
    Step(3);
    ASSERT_EQ(level->humans().size(), 3u);
    // Reported in the opposite order, between the same two steps.
    Kill(third);
    Kill(first);
    size_t from = hitsPerStep.size();
    Step(3);
    std::vector<std::vector<HumanView*>> seen(hitsPerStep.begin() + long(from), hitsPerStep.end());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<HumanView*>{first, third}));
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i].empty());
    EXPECT_TRUE(level->hitHumans().empty());
    EXPECT_FALSE(second->dead());
    // Where the ball touched: the point of its bounds nearest to the person's root.
    Bounds b = ball->bounds();
    Vec3 at = first->transform().position();
    Vec3 nearest{std::clamp(at.x, b.min().x, b.max().x), std::clamp(at.y, b.min().y, b.max().y),
                 std::clamp(at.z, b.min().z, b.max().z)};
    EXPECT_LT(Vec3::Distance(first->positionOnHit(), nearest), 1e-4f);
    EXPECT_GT(Vec3::Distance(first->positionOnHit(), ball->transform().position()), 0.5f); // not the centre
}

TEST_F(HumanDeathTest, ALevelWithoutPeopleCollectsNobody) {
    StartLevel();
    Step(5);
    EXPECT_TRUE(level->humans().empty());
    for (const auto& step : hitsPerStep)
        EXPECT_TRUE(step.empty());
}

// Once dead: another touch of the ball is no second death (no second collection, no restart of
// the death motion), a notice does not stir it, and pushes do not send it running.
TEST_F(HumanDeathTest, DeadStaysDead) {
    HumanView* h = Person({0, 0, 0});
    Collider* other = Tagged("Other", "HumanTrigger");
    StartLevel();
    ASSERT_TRUE(MakeRun(h));
    Kill(h);
    EXPECT_EQ(StepsListing(h, 0.1f), 1);
    StepSeconds(0.5f);
    float deathTime = h->animator()->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Kill(h);
    EXPECT_FALSE(h->justDie);
    EXPECT_EQ(StepsListing(h, 0.1f), 0);
    EXPECT_GT(h->animator()->GetCurrentAnimatorStateInfo(0).normalizedTime, deathTime); // not restarted
    for (int i = 0; i < 20; ++i) {
        SeeBall(h);
        other->transform().SetPosition(h->currentPosition() - Vec3(0, 0, 0.8f));
        Touch(h, other);
        EXPECT_FALSE(h->justPushed());
        Touch(h, Tagged("Jump", "JumpTrigger"));
        Step(2);
        EXPECT_EQ(h->state(), State::Died);
    }
    StepSeconds(5.0f);
    EXPECT_EQ(h->state(), State::Died);
    EXPECT_EQ(StepsListing(h, 0.1f), 0);
}

// A side push that falls face down gets up only if the person is still in that push; killed
// while lying, it goes straight to the completion, which leaves it dead.
TEST_F(HumanDeathTest, ASidePushSkipsGettingUpWhenTheStateHasChanged) {
    Collider* other = Tagged("Other", "HumanTrigger");
    bool sawRise = false, sawSkip = false;
    std::vector<HumanView*> people;
    for (int i = 0; i < 20; ++i)
        people.push_back(Person({float(i) * 10, 0, 0}));
    StartLevel();
    for (HumanView* h : people) {
        if (sawRise && sawSkip) break;
        ASSERT_TRUE(MakeRun(h));
        bool fell = false;
        for (int push = 0; push < 10 && !fell; ++push) {
            ASSERT_TRUE(StepUntil([h] { return h->state() == State::Running; }));
            other->transform().SetPosition(h->currentPosition() + Vec3(0.3f, 0, -0.5f));
            Touch(h, other);
            Step(2);
            if (h->state() != State::PushedRightward) continue;
            Step(3);
            fell = Playing(h, "SidePushed_LieFaceDown1_R");
        }
        if (!fell) continue;
        bool kill = !sawSkip;
        if (kill) Kill(h);
        bool rose = false;
        StepUntil(
            [&] {
                rose = rose || Playing(h, "Rise_LieFaceDown1");
                return false;
            },
            3.0f);
        if (kill) {
            EXPECT_FALSE(rose);
            EXPECT_EQ(h->state(), State::Died);
            sawSkip = true;
        } else {
            EXPECT_TRUE(rose);
            EXPECT_EQ(h->state(), State::Running);
            sawRise = true;
        }
    }
    EXPECT_TRUE(sawSkip);
    EXPECT_TRUE(sawRise);
}
