#include "support/GameTest.h"

#include "GameCycles/GameCycle.h"
#include "Utils/RoutineDelegator.h"
#include "game/GameRule.h"
#include "game/LevelModel.h"

#include <deque>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

struct CycleHost : Component {};

// ScriptedPresenter casts each model it is given to this type without a check, so a list passed to
// the cycle must hold only these.
struct NumberedLevel : ILevelModel {
    explicit NumberedLevel(int i) : index(i) {}
    int index;
};

enum class Outcome { Win, Lose };

/// A presenter that plays each started level to a scripted outcome one frame after it starts,
/// and records what the loop asked of it.
class ScriptedPresenter : public IPresenter {
public:
    std::vector<std::string> events;
    std::vector<int> played;       // indices of levels that were started
    std::vector<int> brokenLevels; // indices whose setup reports an error
    std::deque<Outcome> outcomes;  // consumed per started level; Win when empty
    IGameRule* rule = nullptr;
    int frames = 0, steps = 0, lateFrames = 0;
    // Set by CoSetupLevel and read by CoOnStartLevel, so it names the level set up last, even if
    // that setup failed; -1 means none yet.
    int current = -1;

    void Initialize(IGameRule& gameRule) override {
        rule = &gameRule;
        events.push_back("Initialize");
    }
    void Dispose() override { events.push_back("Dispose"); }
    Routine CoSetupLevel(ILevelModel& model, std::function<void()> onError) override {
        current = static_cast<NumberedLevel&>(model).index;
        events.push_back("Setup" + std::to_string(current));
        for (int b : brokenLevels)
            if (b == current) {
                // Tests count this message in the log by its full text or by its ending, so a
                // change of wording must be made there too.
                Log::Error("[Presenter] level " + std::to_string(current) + " cannot be built");
                onError();
            }
        co_return;
    }
    void DisposeLevel() override { events.push_back("DisposeLevel"); }
    Routine CoOnStartGame() override {
        events.push_back("StartGame");
        co_return;
    }
    Routine CoOnStartLevel() override {
        // Recorded before the yield, so a level counts as played as soon as it starts, whatever
        // its outcome.
        played.push_back(current);
        // The result arrives a frame after the start, which makes the loop wait through its
        // playing test instead of finding the level already over.
        co_yield nullptr;
        Outcome o = Outcome::Win;
        if (!outcomes.empty()) {
            o = outcomes.front();
            outcomes.pop_front();
        }
        if (o == Outcome::Win)
            rule->CompleteLevel();
        else
            rule->FailLevel();
    }
    Routine CoOnCompleteLevel() override {
        events.push_back("Complete");
        co_return;
    }
    Routine CoOnFailLevel() override {
        events.push_back("Fail");
        co_return;
    }
    void ManualUpdate(float) override { ++frames; }
    void ManualFixedUpdate(float) override { ++steps; }
    void ManualLateUpdate() override { ++lateFrames; }
};

std::vector<std::shared_ptr<ILevelModel>> Levels(int n) {
    std::vector<std::shared_ptr<ILevelModel>> list;
    for (int i = 0; i < n; ++i)
        list.push_back(std::make_shared<NumberedLevel>(i));
    return list;
}

} // namespace

class GameCycleTest : public GameTest {
protected:
    void Run(int levels, int frames) {
        cycle = std::make_unique<GameCycle>(rule, presenter, Levels(levels));
        cycle->Initialize();
        auto* host = AddTo<CycleHost>("GameScene");
        RoutineDelegator(*host).Start(cycle->CoPlay());
        Step(frames);
    }
    GameRule rule;
    ScriptedPresenter presenter;
    std::unique_ptr<GameCycle> cycle;
};

// A won level leads to the next index, wrapping to 0 after the last. A loss repeats the level only
// while nothing has been won: Lose, Lose, Win gives 0, 0, 0 and then 1, but after Win on 0 a loss
// on 1 still leads to 2.
TEST_F(GameCycleTest, LevelOrderFollowsTheRule) {
    using O = Outcome;
    struct Case {
        const char* name;
        int levels;
        std::vector<O> outcomes;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"all won", 3, {}, {0, 1, 2, 0, 1, 2, 0}},
        {"loss before any win replays", 3, {O::Lose, O::Lose, O::Win, O::Win}, {0, 0, 0, 1, 2, 0}},
        {"after a win a loss moves on", 3, {O::Win, O::Lose, O::Lose, O::Win}, {0, 1, 2, 0, 1}},
        {"one level stays at 0", 1, {O::Lose, O::Win, O::Lose, O::Win}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The permission to move on survives even GameRule::Initialize, so only a new rule keeps
        // one case's win out of the next case.
        rule = GameRule();
        presenter = ScriptedPresenter();
        presenter.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        app->ResetScene();
        // Each level takes two frames (start routine, then the playing test).
        Run(c.levels, static_cast<int>(c.expected.size()) * 2);
        ASSERT_GE(presenter.played.size(), c.expected.size());
        // The run may have started a level beyond the expected ones; only the listed prefix is
        // compared.
        presenter.played.resize(c.expected.size());
        EXPECT_EQ(presenter.played, c.expected);
    }
}

// Level 0 is lost, set up again and won, then level 1 follows, so the list covers both endings and
// shows that each one is followed by DisposeLevel before the next setup.
TEST_F(GameCycleTest, EventsOfOneLevelComeInLoopOrderAndDisposeNeverRuns) {
    presenter.outcomes = {Outcome::Lose, Outcome::Win};
    Run(2, 4);
    const std::vector<std::string> head = {"Initialize", "StartGame", "Setup0",       "Fail",  "DisposeLevel",
                                           "Setup0",     "Complete",  "DisposeLevel", "Setup1"};
    ASSERT_GE(presenter.events.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(presenter.events.begin(), presenter.events.begin() + head.size()),
              head);
    Step(600);
    for (const auto& e : presenter.events)
        EXPECT_NE(e, "Dispose");
    // At about two frames a level, 600 frames give some 300 starts, so the bound leaves ample
    // room.
    EXPECT_GT(presenter.played.size(), 100u);
}

TEST_F(GameCycleTest, BrokenLevelIsSkippedEachTimeWithItsError) {
    presenter.brokenLevels = {1};
    Run(3, 20);
    ASSERT_GE(presenter.played.size(), 6u);
    presenter.played.resize(6);
    // A win on 0 leads to 1, whose setup fails, and the loop goes on to 2 without starting 1 or
    // asking for an outcome.
    EXPECT_EQ(presenter.played, (std::vector<int>{0, 2, 0, 2, 0, 2}));
    EXPECT_GE(log.Count("[Presenter] level 1 cannot be built"), 3u);
    // A skipped level is disposed at once, before anything else happens to it.
    for (size_t i = 0; i + 1 < presenter.events.size(); ++i)
        if (presenter.events[i] == "Setup1") {
            EXPECT_EQ(presenter.events[i + 1], "DisposeLevel");
        }
}

TEST_F(GameCycleTest, NoPlayableLevelIsReportedOnceAndRetriedOnASlowTimerUntilOnePlays) {
    presenter.brokenLevels = {0, 1};
    Run(2, 10);
    EXPECT_TRUE(presenter.played.empty());
    // The first pass tries each level once, a frame apart, then reports that nothing can be played.
    EXPECT_EQ(log.Count("cannot be built"), 2u);
    EXPECT_EQ(log.Count("[GameCycle] No level of the list can be played"), 1u);
    EXPECT_EQ(presenter.frames, 0); // the scene entry forwards frames; nothing here does

    // 100 s of game time: a pass every RetryInterval, the report never repeated.
    log.Clear();
    StepSeconds(100.0f);
    const auto passes = static_cast<size_t>(100.0f / GameCycle::RetryInterval);
    EXPECT_GE(log.Count("cannot be built"), 2 * (passes - 1));
    EXPECT_LE(log.Count("cannot be built"), 2 * (passes + 1));
    EXPECT_EQ(log.Count("[GameCycle] No level of the list can be played"), 0u);
    EXPECT_TRUE(presenter.played.empty());

    // A level that can be built again is played by the next pass, and a later pass of failures
    // is reported afresh.
    presenter.brokenLevels = {0};
    StepSeconds(GameCycle::RetryInterval + 1.0f);
    ASSERT_FALSE(presenter.played.empty());
    EXPECT_EQ(presenter.played.front(), 1);
    presenter.brokenLevels = {0, 1};
    StepSeconds(2.0f);
    EXPECT_EQ(log.Count("[GameCycle] No level of the list can be played"), 1u);
}

TEST_F(GameCycleTest, EmptyListLogsAndIdles) {
    Run(0, 30);
    // Logged once over all 30 frames, so the loop does not come back to the empty list each frame.
    EXPECT_EQ(log.Count("[GameCycle] The level list is empty; nothing to play"), 1u);
    EXPECT_EQ(presenter.events, (std::vector<std::string>{"Initialize", "StartGame"}));
}

TEST_F(GameCycleTest, HooksDoNothingBeforeInitialize) {
    GameCycle c(rule, presenter, Levels(1));
    Step(); // so the frame and step lengths are real
    c.ManualUpdate();
    c.ManualFixedUpdate();
    c.ManualLateUpdate();
    // The counters only ever go up, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(presenter.frames + presenter.steps + presenter.lateFrames, 0);
    EXPECT_EQ(presenter.rule, nullptr);
    c.Initialize();
    c.ManualUpdate();
    c.ManualFixedUpdate();
    c.ManualLateUpdate();
    EXPECT_EQ(presenter.frames, 1);
    EXPECT_EQ(presenter.steps, 1);
    EXPECT_EQ(presenter.lateFrames, 1);
    EXPECT_EQ(presenter.rule, &rule);
}

// Winning sets canPlayNextLevel, and neither a new start, a loss nor Initialize clears it, while
// the streak ends with the first loss. That lasting flag fits the level order above, where a loss
// after an earlier win still moves on.
TEST(GameRuleTest, TransitionsAndStickyNextLevel) {
    GameRule r;
    r.StartLevel();
    EXPECT_TRUE(r.isPlayingLevel());
    r.FailLevel();
    EXPECT_FALSE(r.isPlayingLevel());
    EXPECT_FALSE(r.canPlayNextLevel());
    EXPECT_FALSE(r.winningStreak());
    r.StartLevel();
    r.CompleteLevel();
    EXPECT_TRUE(r.isCompletedLevel());
    EXPECT_TRUE(r.canPlayNextLevel());
    EXPECT_TRUE(r.winningStreak());
    r.StartLevel();
    EXPECT_FALSE(r.isCompletedLevel());
    r.FailLevel();
    EXPECT_FALSE(r.winningStreak());
    EXPECT_TRUE(r.canPlayNextLevel()); // never set back
    r.Initialize();
    EXPECT_TRUE(r.canPlayNextLevel());
    EXPECT_FALSE(r.isPlayingLevel() || r.isCompletedLevel() || r.winningStreak() || r.isEndGame());
}

TEST(LevelModelTest, TemplatePathJoinsDirectoryAndName) {
    LevelModel m;
    // With no name set, the path is just the directory with its slash.
    EXPECT_EQ(m.templatePath(), "Levels/");
    m.SetTemplateName("Level03");
    EXPECT_EQ(m.templatePath(), "Levels/Level03");
}
