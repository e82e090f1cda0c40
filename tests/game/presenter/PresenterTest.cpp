/*
 * Steps the presenter through whole levels on the real views and checks the ball, camera, paint,
 * trail and effects. A level goes through setup, start and play, then disposal before the next
 * setup; the rule carries the result and the winning streak across levels. Goals, deaths, drags
 * and fail area touches are put in through InNextStep, so the presenter finds them in that same
 * physics step. Several tests play a second level to see what is reset and what is kept.
 */
#include "game/presenter/PresenterFixture.h"

#include "Views/Ui/ScreenInputPoller.h"
#include "core/Transform.h"
#include "particles/ParticleSystem.h"
#include "ui/CanvasGroup.h"

using namespace engine;
using namespace game;

namespace {

/// A level description that is not a LevelModel.
struct ForeignModel : ILevelModel {};

PointerEventData Drag(Vec2 delta) {
    PointerEventData e;
    e.position = {540, 960};
    e.delta = delta;
    return e;
}

} // namespace

class PresenterTest : public PresenterFixture {
protected:
    ScreenInputPoller& input() const { return *vc->uiViews().playerInput(); }
    Vec3 RigPosition() const { return views().camera()->transform().position(); }
    /// Sets up, starts and throws: the first physics step after the start has run.
    void StartAndThrow() {
        // A failed assertion leaves just this helper, and the calling test goes on.
        ASSERT_FALSE(SetupLevel());
        StartLevel();
        Steps(1);
        ASSERT_TRUE(presenter->readyRun());
    }
    void Restart() {
        // Disposal and one frame, with no setup: the caller sets up the next level, and the rule
        // keeps its streak.
        presenter->DisposeLevel();
        Step();
    }
};

TEST_F(PresenterTest, APhysicsStepDoesNothingBeforeTheFirstSetupOrAfterDisposal) {
    // Uses the pointer flag as a probe: a running step clears the input, so a flag still up after
    // five steps shows that the presenter did nothing. The ready state and the trail are checked
    // just before the first setup, as a level that was played may leave them set.
    auto expectIdle = [this](const char* when, bool trailHidden) {
        SCOPED_TRACE(when);
        PointerEventData e = Drag({0, 0});
        input().OnPointerDown(e);
        const Vec3 rig = RigPosition();
        Steps(5);
        EXPECT_TRUE(input().pointerDown()) << "the input was cleared, so the step ran";
        EXPECT_EQ(RigPosition(), rig) << "the camera followed the ball";
        if (trailHidden) {
            EXPECT_FALSE(presenter->readyRun());
            EXPECT_FALSE(views().trailFx()->sceneObject().activeSelf());
        }
        EXPECT_EQ(views().levelRoot()->transform().childCount(), 0u);
    };
    expectIdle("before the first setup", true);

    ASSERT_FALSE(SetupLevel());
    StartLevel();
    Steps(20);
    EXPECT_TRUE(presenter->readyRun());
    EXPECT_GT(body().velocity().z, 1.0f) << "the level was playing";
    presenter->DisposeLevel();
    EXPECT_EQ(presenter->level(), nullptr);
    Step();
    // Drops what play has left in the input, so that the next probe sees the flag it raises
    // itself.
    input().ClearInput();
    // The ball is left to the physics; only the presenter's own work stops.
    expectIdle("after disposal", false);
}

TEST_F(PresenterTest, SetupErrorsAreReportedAndLeaveNoLevel) {
    ForeignModel foreign;
    LevelModel missing;
    missing.SetTemplateName("NoSuchLevel");
    const struct {
        ILevelModel* model;
        const char* error;
    } cases[] = {
        {&foreign, "[Presenter] LevelModelが不正です"},
        {&missing, "[Presenter] Levelがロードできません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        log.Clear();
        EXPECT_TRUE(SetupLevel(*c.model));
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_FALSE(presenter->setupLevel());
        EXPECT_EQ(presenter->level(), nullptr);
    }
    // The loop then disposes the level that is not there, and the next good one plays.
    presenter->DisposeLevel();
    EXPECT_FALSE(SetupLevel());
    EXPECT_TRUE(presenter->setupLevel());
}

TEST_F(PresenterTest, TheBallIsThrownInTheFirstStepAfterTheStartAndOnlyThen) {
    ASSERT_FALSE(SetupLevel());
    // The level is set up but not started here, so five steps must leave the ball low and without
    // forward speed.
    Steps(5);
    EXPECT_FALSE(presenter->readyRun());
    EXPECT_LT(body().position().y, 1.0f) << "thrown before the level started";
    EXPECT_NEAR(body().velocity().z, 0.0f, 0.01f) << "steered before the level started";

    StartLevel();
    EXPECT_TRUE(presenter->started());
    EXPECT_FALSE(presenter->readyRun());
    Steps(1);
    EXPECT_TRUE(presenter->readyRun());
    EXPECT_GT(body().position().y, 2.5f) << "the throw starts 3 above the origin";
    EXPECT_GT(body().velocity().z, 10.0f);

    // Placed elsewhere, the ball is not thrown from the start again.
    PlaceBall({2, 0.5f, 20});
    // PlaceBall also zeroes the speed, so passing z 20 shows that the ball is driven forward
    // again, while a second throw would bring it back to the start.
    Steps(30);
    EXPECT_NEAR(body().position().x, 2.0f, 1.0f);
    EXPECT_GT(body().position().z, 20.0f);
}

TEST_F(PresenterTest, AGoalInTheFirstSecondWinsAtOnceWithTheGoalReactionsAndNoSteering) {
    StartAndThrow();
    // A sideways drag steers while the level is played...
    InNextStep([this] {
        PointerEventData e = Drag({400, 0});
        input().OnDrag(e);
    });
    EXPECT_GT(body().velocity().x, 0.5f);
    EXPECT_FALSE(player().disableBackInput);

    // ...but not in the step in which the goal is reached.
    InNextStep([this] {
        PointerEventData e = Drag({400, 0});
        input().OnDrag(e);
        // Drag and goal are both in place before the presenter's step, so it has to look at the
        // goal before it steers.
        ReachGoal();
    });
    EXPECT_LT(Time::time(), 1.0f) << "still inside the start routine's second";
    EXPECT_TRUE(rule.isCompletedLevel());
    EXPECT_FALSE(rule.isPlayingLevel());
    EXPECT_FLOAT_EQ(player().acceleration(), Presenter::GoalAcceleration);
    EXPECT_FALSE(player().enableHitStop);
    EXPECT_TRUE(player().disableBackInput);
    EXPECT_NEAR(body().velocity().x, 0.0f, 0.05f) << "sideways velocity zeroed and no steering force";
}

TEST_F(PresenterTest, TheGoalBeatsTheFailAreaAndNothingChangesTheResultAfterwards) {
    // In the first row both touches fall in one step and the goal wins; in the last row the first
    // step carries no event and the fail area comes alone in the next.
    const struct {
        const char* name;
        bool goalFirst, failWithGoal, failLater;
        bool completed;
    } cases[] = {
        {"goal and fail area in one step", false, true, false, true},
        {"fail area after the goal", true, false, true, true},
        {"fail area alone", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins with a freshly initialized rule, since the rows end in different
        // results.
        rule.Initialize();
        StartAndThrow();
        InNextStep([&] {
            if (c.goalFirst || c.failWithGoal) ReachGoal();
            if (c.failWithGoal) EnterFailArea();
        });
        if (c.failLater) InNextStep([this] { EnterFailArea(); });
        Steps(2);
        EXPECT_FALSE(rule.isPlayingLevel());
        EXPECT_EQ(rule.isCompletedLevel(), c.completed);
        EXPECT_EQ(rule.winningStreak(), c.completed);
        Restart();
    }
}

TEST_F(PresenterTest, DeathsInOneStepBurstPaintAndColourTheTrailInHitListOrder) {
    const struct {
        const char* name;
        Color first, second;
        // Counts colours and not deaths: two reds share one trail entry.
        size_t trailColours;
    } cases[] = {
        {"red and blue", Color::Red(), Color::Blue(), 2},
        {"two reds", Color::Red(), Color::Red(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rule.Initialize();
        StartAndThrow();
        std::vector<HumanView*> people = People();
        ASSERT_GE(people.size(), 2u);
        HumanView* a = people[0];
        HumanView* b = people[1];
        a->color = c.first;
        b->color = c.second;
        // Bursts of the row before may still be playing, so the new ones are found from this index
        // on: with 0 playing they are entries 0 and 1.
        const size_t bursts = presenter->humanDieFxPlayer().playList().size();
        InNextStep([&] {
            Kill(*b); // the hit list keeps the level's order, not the order of the touches
            Kill(*a);
        });
        const auto& plays = presenter->humanDieFxPlayer().playList();
        ASSERT_EQ(plays.size(), bursts + 2);
        // The person killed second must have the first burst, which sits 3 further along z than
        // the person.
        EXPECT_LT(
            (plays[bursts]->transform().position() - (a->currentPosition() + Vec3{0, 0, 3})).Magnitude(),
            0.5f);
        EXPECT_LT(
            (plays[bursts + 1]->transform().position() - (b->currentPosition() + Vec3{0, 0, 3})).Magnitude(),
            0.5f);
        EXPECT_EQ(views().trailFx()->fxViews().size(), c.trailColours);
        EXPECT_TRUE(player().drawn());
        EXPECT_TRUE(views().trailFx()->sceneObject().activeSelf())
            << "the trail shows once the ball is painted";
        Step(3);
        EXPECT_GT(PaintedTexels(), 0);
        Restart();
    }
}

TEST_F(PresenterTest, ADeathAfterTheEndStillPaintsTheBallAndTheTrail) {
    StartAndThrow();
    InNextStep([this] { ReachGoal(); });
    ASSERT_TRUE(rule.isCompletedLevel());
    HumanView* h = People().at(0);
    h->color = Color::Blue();
    InNextStep([&] { Kill(*h); });
    Step(3);
    EXPECT_EQ(views().trailFx()->fxViews().size(), 1u);
    EXPECT_GT(PaintedTexels(), 0);
}

TEST_F(PresenterTest, TheNextLevelsTrailStartsUnderTheBallNotWhereTheLastLevelEnded) {
    StartAndThrow();
    HumanView* h = People().at(0);
    InNextStep([&] { Kill(*h); });
    Step(3);
    ASSERT_TRUE(views().trailFx()->sceneObject().activeSelf());
    // The level ends far down the course, with the trail under the ball there.
    PlaceBall({1.5f, 0.5f, 90.0f});
    InNextStep([this] { ReachGoal(); });
    Step(3);
    Restart();
    ASSERT_FALSE(SetupLevel());
    // Shown again in the next step at the start: its emitters must not take the jump back
    // from the last level's end as distance travelled.
    const Vec3 trail = views().trailFx()->transform().position();
    const Vec3 ball = player().transform().position();
    EXPECT_FLOAT_EQ(trail.x, ball.x);
    EXPECT_FLOAT_EQ(trail.z, ball.z);
    StartLevel();
    Steps(2);
    int particles = 0;
    // Summed over all the particle systems below the trail, so a burst from a single one is enough
    // to break the limit.
    for (auto* ps : views().trailFx()->sceneObject().GetComponentsInChildren<engine::ParticleSystem>())
        particles += ps->particleCount();
    EXPECT_LT(particles, 20);
}

TEST_F(PresenterTest, PaintAndTrailLastWhileTheBallKeepsWinningAndGoAfterALoss) {
    StartAndThrow();
    HumanView* h = People().at(0);
    InNextStep([&] {
        // Death and goal share a step, so the paint belongs to a level that is won.
        Kill(*h);
        ReachGoal();
    });
    Step(3);
    const int painted = PaintedTexels();
    ASSERT_GT(painted, 0);
    Restart();
    ASSERT_FALSE(SetupLevel());
    Step(2);
    EXPECT_EQ(PaintedTexels(), painted) << "a won level keeps its paint";
    EXPECT_EQ(views().trailFx()->fxViews().size(), 1u);

    StartLevel();
    Steps(1);
    InNextStep([this] { EnterFailArea(); });
    ASSERT_FALSE(rule.winningStreak());
    Restart();
    ASSERT_FALSE(SetupLevel());
    Step(2);
    EXPECT_EQ(PaintedTexels(), 0) << "a lost level clears the paint";
    EXPECT_TRUE(views().trailFx()->fxViews().empty());
}

TEST_F(PresenterTest, TheSplashPlaysAtTheFirstWaterEntryOfEachLevelOnly) {
    // Puts the ball deep in the water before the presenter's step, so the entry is noticed in that
    // same step.
    auto dunk = [this] { InNextStep([this] { PlaceBall({0, -9.0f, 30}); }); };
    auto lift = [this] {
        InNextStep([this] { PlaceBall({0, 2.0f, 30}); });
        Steps(2);
    };
    StartAndThrow();
    // A reference to the live list: it empties when a splash ends, and the later checks read its
    // current state.
    const auto& splashes = presenter->splashFxPlayer().playList();
    ASSERT_TRUE(splashes.empty());
    dunk();
    EXPECT_EQ(splashes.size(), 1u);
    EXPECT_TRUE(player().enteredWater());
    lift();
    // The first splash must be gone, or the empty list expected after the second entry would prove
    // nothing.
    ASSERT_TRUE(StepUntil([&] { return splashes.empty(); }, 5.0f)) << "the splash never ended";
    dunk();
    Steps(2);
    EXPECT_TRUE(splashes.empty()) << "a second entry in the same level splashed";

    Restart();
    ASSERT_FALSE(SetupLevel());
    StartLevel();
    Steps(1);
    dunk();
    EXPECT_EQ(splashes.size(), 1u) << "a new level splashes again";
}

TEST_F(PresenterTest, TheCompleteRoutineZoomsTheCameraInAndTheNextSetupResetsIt) {
    StartAndThrow();
    Steps(10);
    InNextStep([this] { ReachGoal(); });
    ASSERT_TRUE(rule.isCompletedLevel());
    CanvasGroup* panel = vc->uiViews().levelCompleteView();
    bool done = false;
    // The references come in as parameters and not as captures: parameters are kept in the
    // coroutine's frame, while captures belong to the lambda object, which is gone after this
    // statement although the routine runs on. The flag itself is a local of the test, which waits
    // for it below.
    host->StartRoutine([](Presenter& p, bool& d) -> Routine {
        co_yield p.CoOnCompleteLevel();
        d = true;
    }(*presenter, done));
    EXPECT_TRUE(log.Contains("[Presenter] Complete Level"));
    ASSERT_TRUE(StepUntil([&] { return panel->sceneObject().activeSelf(); }, 1.0f));
    EXPECT_GE(Time::time(), 0.25f);
    EXPECT_TRUE(views().completeFx()->sceneObject().activeSelf());
    // Worked out in the frame in which the panel appears, because ball and camera may move on
    // while the zoom runs.
    const Vec3 expected = (player().transform().position() - RigPosition()) * Presenter::CameraZoomRatio;
    // The panel has only begun to fade in; it reaches full alpha by the time the routine ends.
    EXPECT_LT(panel->alpha, 0.5f);

    ASSERT_TRUE(StepUntil([&] { return done; }, 5.0f));
    EXPECT_NEAR(panel->alpha, 1.0f, 1e-4f);
    EXPECT_LT((presenter->camera().customOffset() - expected).Magnitude(), 0.01f);

    Restart();
    ASSERT_FALSE(SetupLevel());
    // Disposal and setup together have to take back the zoom, the panel and the effect.
    EXPECT_EQ(presenter->camera().customOffset(), Vec3::Zero());
    EXPECT_FALSE(panel->sceneObject().activeSelf());
    EXPECT_FALSE(views().completeFx()->sceneObject().activeSelf());
}
