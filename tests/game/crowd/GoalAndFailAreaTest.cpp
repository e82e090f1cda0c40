// The goal and the fail area with real trigger contacts from a ball moved by code.
#include "game/crowd/CrowdFixture.h"

#include "game/FailArea.h"
#include "physics/Rigidbody.h"

using namespace engine;

class GoalAndFailAreaTest : public CrowdFixture {
protected:
    GoalAndFailAreaTest() {
        body = Create("Rolling Ball");
        body->SetLayer(game::CrowdLayers::Ball);
        body->SetTag("Player");
        body->AddComponent<game::PlayerView>();
        body->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* rb = body->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        body->transform().SetPosition({0, 1, -50});
    }
    int Logged(const std::string& line) {
        int n = 0;
        for (const std::string& m : log.Messages())
            n += m.find(line) != std::string::npos;
        return n;
    }
    SceneObject* body = nullptr;
};

TEST_F(GoalAndFailAreaTest, ABallAlreadyInsideReachesTheGoalByStayOnceForOneStep) {
    game::GoalView* goalView = level->goal();
    body->transform().SetPosition(goal->transform().position()); // inside before anyone watches
    Step(5);                                                     // the enter has come and gone unfiltered
    ASSERT_FALSE(goal->enter());
    std::vector<bool> just, reached;
    StartLevel();
    onStep = [&] {
        just.push_back(goalView->justGoaled());
        reached.push_back(goalView->goaled());
    };
    Step(10);
    ASSERT_FALSE(just.empty());
    EXPECT_EQ(std::count(just.begin(), just.end(), true), 1);
    EXPECT_TRUE(reached.back());
    EXPECT_EQ(Logged("[GoalView] JustGoaled"), 1);
    // Out and back in: a second arrival, one more step and one more line; goaled never drops.
    body->transform().SetPosition({0, 1, 900});
    Step(5);
    EXPECT_TRUE(level->goaled());
    body->transform().SetPosition(goal->transform().position());
    Step(5);
    EXPECT_EQ(std::count(just.begin(), just.end(), true), 2);
    EXPECT_EQ(Logged("[GoalView] JustGoaled"), 2);
    EXPECT_TRUE(std::all_of(reached.end() - 10, reached.end(), [](bool b) { return b; }));
    EXPECT_FALSE(goalView->justGoaled());
}

TEST_F(GoalAndFailAreaTest, FailedLatchesUntilSetupWhileTheVolumeIsClearedEveryStep) {
    game::TriggerHandler* volume = Volume("Fail Volume", {0, -10, 0}, {50, 2, 50});
    auto* fail = volume->sceneObject().AddComponent<game::FailArea>();
    fail->SetTriggerHandler(volume);
    StartLevel();
    stepper->SetFailArea(fail);
    Step(5);
    EXPECT_FALSE(fail->failed());
    body->transform().SetPosition({0, -10, 0});
    Step(3);
    EXPECT_TRUE(fail->failed());
    EXPECT_FALSE(volume->enter()); // cleared at the end of every step
    body->transform().SetPosition({0, 1, -50});
    Step(10);
    EXPECT_TRUE(fail->failed()); // the ball has left: still failed
    fail->Setup();
    EXPECT_FALSE(fail->failed());
    Step(5);
    EXPECT_FALSE(fail->failed());
    body->transform().SetPosition({0, -10, 0});
    Step(3);
    EXPECT_TRUE(fail->failed());
}

TEST_F(GoalAndFailAreaTest, AfloatTheBallIsLostOutsideEveryPoolAndKeptOverOne) {
    // A course from z 0 to 100, 10 wide, with one pool's water volume over z 40 to 60.
    const Bounds course = Bounds::FromMinMax({-5, -9, 0}, {5, 0, 100});
    const std::vector<Bounds> pools = {Bounds::FromMinMax({-20, -8.5f, 40}, {20, -7.5f, 60})};
    struct Case {
        const char* what;
        Vec3 ball;
        bool afloat;
        bool lost;
    };
    const Case cases[] = {
        {"on the deck", {0, 0.5f, 20}, false, false},
        {"afloat in the pool", {0, -7.6f, 50}, true, false},
        {"afloat at the pool's edge, within the margin", {0, -7.6f, 60.4f}, true, false},
        {"afloat beside the deck, off the pool", {4, -7.6f, 20}, true, true},
        {"afloat past the pool's end under the deck", {0, -7.6f, 62}, true, true},
        {"falling past the deck, not yet afloat", {4, -3, 20}, false, false},
    };
    auto* fail = Create("Fail Area")->AddComponent<game::FailArea>();
    for (const Case& c : cases) {
        fail->Setup(course, {0, 1, -6}, pools);
        fail->ManualUpdate(c.ball, c.afloat);
        EXPECT_EQ(fail->failed(), c.lost) << c.what;
    }
    // A level without pools: afloat anywhere is lost; without bounds nothing but the volume is.
    fail->Setup(course, {0, 1, -6}, {});
    fail->ManualUpdate({0, -7.6f, 50}, true);
    EXPECT_TRUE(fail->failed());
    fail->Setup();
    fail->ManualUpdate({0, -7.6f, 50}, true);
    EXPECT_FALSE(fail->failed());
}
