// The person's state machine: the first frame's choice, noticing, dying, being pushed, fatigue
// and the running actions, with people from the real template.
#include "game/crowd/CrowdFixture.h"

#include "core/Quat.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using game::HumanView;

// People are driven by handing colliders to their volumes, and the tests then wait for a state or
// watch each step through onStep. StartLevel must come before anything that needs the level to
// advance, and MakeRun brings a person to running, where pushes, fatigue and running actions
// apply. Outcomes that vary are repeated and checked against bounds. Per-step tests keep the
// values of the step before, because each step is judged by what it started from.
class HumanBehaviourTest : public CrowdFixture {};

/// The first frame's choice, for people the level has listed (as the presenter's levels are,
/// before their first frame) and for people it has not.
class InitialStateTest : public CrowdFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(InitialStateTest, NeighboursCloserThanTwoStandFacingTheFirstOneOthersWalkAlongTheCourse) {
    HumanView* a = Person({0, 0, 0});
    HumanView* b = Person({1.5f, 0, 0});     // a's first neighbour
    HumanView* c = Person({0, 0, 1.2f});     // also near a, and 1.92 from b
    HumanView* lone = Person({10, 0, 0});    // 2.5 from the next person
    HumanView* tall = Person({10, 0, 2.5f}); // just outside lone's reach
    SceneObject* elsewhere = Create("Other group", levelObject);
    HumanView* apart = Person({10.5f, 0, 0}, elsewhere); // near lone but under another parent
    HumanView* up = Person({20, 0, 0});
    HumanView* upper = Person({20, 1, 1});
    // Across a boundary at z = 0: the first neighbour in the level's order is the one wanted,
    // also when a later one is nearer or closer in the grid.
    HumanView* across = Person({30, 0, 0.1f});
    HumanView* behind = Person({30, 0, -1.5f}); // across's first neighbour
    HumanView* ahead = Person({30, 0, 1.4f});   // nearer to across (1.3), and later
    ASSERT_TRUE(a && b && c && lone && tall && apart && up && upper && across && behind && ahead);
    if (GetParam()) level->Initialize();
    Step();
    struct Row {
        HumanView* h;
        State state;
        Vec3 facing; // zero: walking, along +z or −z
    } rows[] = {
        {a, State::Idle, {1, 0, 0}},
        {b, State::Idle, {-1, 0, 0}},
        {c, State::Idle, {0, 0, -1}},
        {lone, State::Walk, {}},
        {tall, State::Walk, {}},
        {apart, State::Walk, {}},
        {up, State::Idle, Vec3(0, 1, 1).Normalized()}, // the height difference counts
        {upper, State::Idle, Vec3(0, -1, -1).Normalized()},
        {across, State::Idle, {0, 0, -1}},
        {behind, State::Idle, {0, 0, 1}},
        {ahead, State::Idle, {0, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.h->sceneObject().Path());
        EXPECT_EQ(r.h->state(), r.state);
        Vec3 f = r.h->transform().forward();
        if (r.facing.SqrMagnitude() > 0) {
            EXPECT_NEAR(Vec3::Distance(f, r.facing), 0.0f, 1e-3f);
        } else {
            EXPECT_NEAR(std::fabs(f.z), 1.0f, 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ListedOrNot, InitialStateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LevelList" : "Hierarchy";
                         });

TEST_F(HumanBehaviourTest, LonePeopleWalkEitherWayAtWalkSpeed) {
    // Three units apart, beyond the reach of two, so nobody has a neighbour to stand with.
    std::vector<HumanView*> walkers;
    for (int i = 0; i < 40; ++i)
        walkers.push_back(Person({float(i) * 3.0f, 0, 0}));
    StartLevel();
    ASSERT_TRUE(StepUntil([&] { return walkers.back()->state() == State::Walking; }));
    std::vector<float> z0;
    int forward = 0;
    for (HumanView* h : walkers) {
        ASSERT_EQ(h->state(), State::Walking);
        forward += h->transform().forward().z > 0 ? 1 : 0;
        z0.push_back(h->transform().position().z);
    }
    // An even draw gives about 20 of 40 with a spread of roughly 3, so 11 to 29 leaves wide room
    // for chance.
    EXPECT_GT(forward, 10);
    EXPECT_LT(forward, 30);
    StepSeconds(2.0f);
    for (size_t i = 0; i < walkers.size(); ++i) {
        float moved = walkers[i]->transform().position().z - z0[i];
        float dir = walkers[i]->transform().forward().z;
        // The facing z is 1 or −1 and the speed one unit a second, so two seconds give 2 or −2.
        EXPECT_NEAR(moved, dir * 2.0f, 0.05f) << i;
    }
}

TEST_F(HumanBehaviourTest, TheBallIsNoticedOnceThenThePersonRunsForward) {
    HumanView* h = Person({0, 0, 0});
    StartLevel();
    ASSERT_TRUE(MakeRun(h));
    EXPECT_TRUE(h->escaping());
    EXPECT_NEAR(h->transform().forward().z, 1.0f, 1e-4f);
    // Seen again while running, and again later: no second noticing.
    for (int i = 0; i < 5; ++i) {
        SeeBall(h);
        Step();
        EXPECT_NE(h->state(), State::Noticed);
        // The clips are checked besides the state, so a notice animation replayed without a state
        // change fails as well.
        EXPECT_FALSE(Playing(h, "Notice1") || Playing(h, "Notice2") || Playing(h, "Notice3"));
        StepSeconds(0.5f);
    }
}

TEST_F(HumanBehaviourTest, PeopleWhoHaveNotNoticedTheBallAreNeverPushed) {
    HumanView* h = Person({0, 0, 0});
    Collider* other = Tagged("Other", "HumanTrigger");
    StartLevel();
    ASSERT_TRUE(StepUntil([h] { return h->state() == State::Walking; }));
    for (int i = 0; i < 30; ++i) {
        // Placed anew each time because the person walks on. At 0.8 behind, a running person would
        // be pushed in four draws of five, so 30 touches without a push are not luck.
        other->transform().SetPosition(h->currentPosition() - h->transform().forward() * 0.8f);
        Touch(h, other);
        Step(2);
        EXPECT_EQ(h->state(), State::Walking);
    }
}

// Forward or side by the flat distance of the pusher behind (f and d are not normalised):
// straight behind at 0.8 gives f·(−d) = 0.8, a forward push; at 0.6 a side push; the sign of
// the cross product picks the side; someone in front never pushes. Four draws in five push.
TEST_F(HumanBehaviourTest, PushesFromBehindByFlatDistance) {
    // The heights must not matter: the first pusher is 0.89 away in space but 0.8 on the flat. The
    // third and fourth differ only in the sign of x and push to opposite sides.
    struct Row {
        Vec3 offset;
        State pushed;
    } rows[] = {
        {{0, 0.4f, -0.8f}, State::PushedForward},
        {{0, -0.3f, -0.6f}, State::PushedLeftward}, // straight behind: c = 0, not below 0
        {{-0.3f, 0, -0.5f}, State::PushedLeftward},
        {{0.3f, 0, -0.5f}, State::PushedRightward},
        {{0, 0, 0.8f}, State::Running}, // in front
    };
    HumanView* h = Person({0, 0, 0});
    Collider* other = Tagged("Other", "HumanTrigger");
    StartLevel();
    ASSERT_TRUE(MakeRun(h));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.offset.x << "," << r.offset.y << "," << r.offset.z);
        constexpr int Trials = 40;
        int pushed = 0;
        for (int i = 0; i < Trials; ++i) {
            // Waits out the push or running action of the trial before, so each touch meets a
            // running person.
            ASSERT_TRUE(StepUntil([h] { return h->state() == State::Running; }));
            other->transform().SetPosition(h->currentPosition() + r.offset);
            Touch(h, other);
            // Set by the touch itself, even for someone in front; the direction is judged only in
            // the step that follows.
            EXPECT_TRUE(h->justPushed());
            Step(2); // one physics step
            State s = h->state();
            // For the pusher in front the expected state is Running, so nothing is counted there
            // and a wrong push fails in the other branch.
            if (s == r.pushed && s != State::Running) {
                ++pushed;
            } else {
                // The draw may fail, and a running action may happen to start in the same step.
                EXPECT_TRUE(s == State::Running || s == State::Stumbled || s == State::LookedBack) << int(s);
            }
        }
        if (r.pushed == State::Running) {
            EXPECT_EQ(pushed, 0);
        } else {
            // Of 40 touches about 32 should push. The bound is 40 × 4 / 5 − 8 = 24, so 25 pass,
            // while 40 of 40 would mean that the draw is missing.
            EXPECT_GT(pushed, Trials * 4 / 5 - 8);
            EXPECT_LT(pushed, Trials);
        }
    }
}

// Speed = max(maxSpeed × (1 − fatigue), minSpeed); fatigue grows 0.1 a second, only in running
// steps, over all running periods, up to 1.
TEST_F(HumanBehaviourTest, RunningSpeedWearsDownWithFatigueToTheFloor) {
    struct Runner {
        HumanView* h;
        float floor;
        State last = State::Idle;
        float lastZ = 0, lastFatigue = 0, lastMax = 0, runningSeconds = 0;
        bool reachedFloor = false;
    };
    std::vector<Runner> runners;
    for (float floor : {2.0f, 3.5f}) {
        HumanView* h = Person({floor * 10, 0, 0});
        h->minSpeed = floor;
        runners.push_back({h, floor});
    }
    StartLevel();
    Step();
    for (Runner& r : runners)
        SeeBall(r.h);
    onStep = [&] {
        for (Runner& r : runners) {
            float z = r.h->transform().position().z;
            // Only a step that begins and ends in running is measured. One that enters or leaves
            // it falls to the other branch, where fatigue must stand still.
            if (r.last == State::Running && r.h->state() == State::Running) {
                // Speed comes from the fatigue before this step's growth, hence the stored values.
                // One step adds 0.1 × 0.02 = 0.002, so 500 running steps, or 10 seconds, reach 1.
                float expected = std::max(r.lastMax * (1 - r.lastFatigue), r.floor);
                EXPECT_NEAR((z - r.lastZ) / PhysicsStep, expected, 1e-2f);
                r.runningSeconds += PhysicsStep;
                EXPECT_NEAR(r.h->fatigue, std::min(1.0f, r.lastFatigue + 0.1f * PhysicsStep), 1e-5f);
                r.reachedFloor = r.reachedFloor || expected == r.floor;
                // The small margin absorbs the rounding of several hundred added steps.
                if (r.runningSeconds >= 10.0f + 1e-3f) {
                    EXPECT_EQ(expected, r.floor);
                }
            } else {
                EXPECT_EQ(r.h->fatigue, r.lastFatigue) << "grew in state " << int(r.last);
            }
            r.last = r.h->state();
            r.lastZ = z;
            r.lastFatigue = r.h->fatigue;
            r.lastMax = r.h->maxSpeed;
        }
    };
    // Twelve running seconds lie past the ten needed for full fatigue. The limit is far longer
    // because time spent in other states does not count.
    ASSERT_TRUE(
        StepUntil([&] { return runners[0].runningSeconds > 12 && runners[1].runningSeconds > 12; }, 90));
    for (Runner& r : runners) {
        SCOPED_TRACE(r.floor);
        EXPECT_FLOAT_EQ(r.h->fatigue, 1.0f);
        EXPECT_TRUE(r.reachedFloor);
        EXPECT_EQ(r.h->RunningSpeed(), r.floor);
    }
}

TEST_F(HumanBehaviourTest, RunningActionsAreDrawnOnlyAfterOneToFifteenSecondsOfRunning) {
    HumanView* h = Person({0, 0, 0});
    // Half a unit from h, so the two stand idle together; only h is shown the ball.
    HumanView* idler = Person({0.5f, 0, 0});
    StartLevel();
    Step();
    float idle = idler->runningActionInterval();
    EXPECT_GE(idle, 1.0f);
    EXPECT_LE(idle, 15.0f);
    ASSERT_TRUE(MakeRun(h));
    State last = h->state();
    float lastInterval = h->runningActionInterval();
    float sinceDraw = 0.0f;
    int draws = 0, actions = 0;
    // MakeRun returns when running has already begun, so the first measured interval may miss its
    // start and is spared the lower bound.
    bool first = true;
    onStep = [&] {
        float now = h->runningActionInterval();
        if (last == State::Running) {
            sinceDraw += PhysicsStep;
            // The countdown only lowers the value, so a rise means that a new interval was drawn.
            if (now > lastInterval) { // redrawn
                ++draws;
                EXPECT_GE(now, 1.0f);
                EXPECT_LE(now, 15.0f);
                if (!first) {
                    EXPECT_GE(sinceDraw, 1.0f - 1e-3f);
                }
                // An interval ends on a whole step, so it may overrun by one step of 0.02, with a
                // little more for rounding.
                EXPECT_LE(sinceDraw, 15.0f + 0.03f);
                actions += h->state() == State::Stumbled || h->state() == State::LookedBack;
                sinceDraw = 0.0f;
                first = false;
            } else {
                EXPECT_NEAR(now, lastInterval - PhysicsStep, 1e-4f);
            }
        } else {
            // Outside running the countdown is held, not reset.
            EXPECT_EQ(now, lastInterval) << "counted down in state " << int(last);
        }
        last = h->state();
        lastInterval = now;
    };
    StepSeconds(90.0f);
    // Six intervals of 15 seconds fill the 90 exactly; shorter ones make up for the time spent in
    // actions.
    EXPECT_GE(draws, 6);
    EXPECT_GT(actions, 0);
    EXPECT_EQ(idler->runningActionInterval(), idle); // never running, never counted
}

// An obstacle reached in the middle of a jump is not jumped again: the request is lost and the
// running jump's completion returns the person to running.
TEST_F(HumanBehaviourTest, AJumpRequestDuringAJumpIsLost) {
    HumanView* h = Person({0, 0, 0});
    Collider* jump = Tagged("Jump", "JumpTrigger");
    Collider* under = Tagged("Under", "PassUnderTrigger");
    StartLevel();
    ASSERT_TRUE(MakeRun(h));
    int jumps = 0;
    State last = h->state();
    // Set before the first touch, so that the one real jump is counted. Only a change into a state
    // counts, not each step spent in it.
    onStep = [&] {
        if (h->state() != last && (h->state() == State::Jumped || h->state() == State::PassedUnder)) ++jumps;
        last = h->state();
    };
    Touch(h, jump);
    ASSERT_TRUE(StepUntil([h] { return h->state() == State::Jumped; }));
    // Far enough in to be mid-jump when both obstacles are touched.
    StepSeconds(0.3f);
    Touch(h, under);
    Touch(h, jump);
    ASSERT_TRUE(StepUntil([h] { return h->state() == State::Running; }));
    // A request that was kept instead of lost would start its jump within this second and raise
    // the count to 2.
    StepSeconds(1.0f);
    EXPECT_EQ(jumps, 1);
    EXPECT_NE(h->state(), State::PassedUnder);
}
