// The test level with a ball rolled through it: the whole crowd on real contacts.
#include "support/GameTest.h"

#include "game/HumanView.h"
#include "game/LevelStepper.h"
#include "game/LevelView.h"

#include <cstdio>
#include <set>

using namespace engine;
using game::HumanView;
using State = HumanView::State;

// The scene brings its own stepper, and the test hooks into it to watch the people after each step
// for 20 seconds. Sets gather who was ever seen in a state, so someone who stays in it for many
// steps counts once. The closing checks are mostly lower bounds, as the exact numbers are not
// fixed.
class CrowdRunTest : public GameTest {};

TEST_F(CrowdRunTest, ABallRolledThroughTheTestLevelScattersTheCrowd) {
    ASSERT_TRUE(app->LoadScene("Levels/CrowdRun"));
    ASSERT_TRUE(log.Messages(LogLevel::Error).empty()) << log.Messages(LogLevel::Error).front();
    auto* stepper = scene().FindObject("Level Root")->GetComponent<game::LevelStepper>();
    ASSERT_NE(stepper, nullptr);
    std::set<HumanView*> noticed, fled, jumped, died;
    int collected = 0;
    bool goaled = false;
    stepper->onStep = [&](game::LevelView& level) {
        collected += int(level.hitHumans().size());
        goaled = goaled || level.goaled();
        for (const Ref<HumanView>& ref : level.humans()) {
            HumanView* h = ref.get();
            if (!h) continue; // fell off the course and was removed
            State s = h->state();
            if (h->escaping()) noticed.insert(h);
            if (s == State::Running) fled.insert(h);
            if (s == State::Jumped || s == State::HurdleJumped || s == State::PassedUnder) jumped.insert(h);
            if (h->dead()) died.insert(h);
        }
    };
    StepSeconds(20.0f);
    std::printf("[CrowdRun] people %zu, noticed %zu, fled %zu, jumped %zu, died %zu, goal %s\n",
                scene().FindObject("Level Root")->GetComponentInChildren<game::LevelView>()->humans().size(),
                noticed.size(), fled.size(), jumped.size(), died.size(), goaled ? "reached" : "not reached");
    EXPECT_EQ(collected, int(died.size())); // each death collected once
    EXPECT_GE(noticed.size(), 30u);
    EXPECT_GE(fled.size(), 20u);
    EXPECT_GE(jumped.size(), 3u);
    EXPECT_GE(died.size(), 3u);
    EXPECT_TRUE(goaled);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}
