// Every level ends: a ball that leaves a level's own bounds is lost, levels that cannot be won
// are refused at set-up, and lists that cannot be played neither stop the game nor flood the log.
// The fixture levels (tests/data/levelend/) are played from a copy of the game's content.
#include "PresenterFixture.h"

#include "GameCycles/GameCycle.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using engine::Vec3;

namespace {

/// The game's content with the fixture levels added, copied once per test process.
const fs::path& LevelEndContent() {
    static const fs::path root = [] {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        fs::path dir = fs::temp_directory_path() / ("rollpaint-levelend-" + std::to_string(stamp));
        fs::copy(ROLLPAINT_CONTENT_DIR, dir, fs::copy_options::recursive);
        fs::copy(fs::path(ROLLPAINT_TEST_DATA_DIR) / "levelend", dir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return dir;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    } remover;
    return root;
}

/// Writes the game scene with `entries` as its level list under `name`; returns its path.
std::string WriteSceneWithLevels(const std::string& name, const std::vector<std::string>& entries) {
    std::ifstream in(LevelEndContent() / "Scene.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string list = "\"_levelModels\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        list += (i ? ", \"" : "\"") + entries[i] + "\"";
    list += "]";
    const std::string scene =
        std::regex_replace(text.str(), std::regex("\"_levelModels\": \\[[^\\]]*\\]"), list);
    std::ofstream(LevelEndContent() / (name + ".json")) << scene;
    return name;
}

} // namespace

class LevelEndTest : public PresenterFixture {
protected:
    LevelEndTest() { engine::Resources::SetContentRoot(LevelEndContent()); }

    bool SetupLevelNamed(const std::string& name) {
        model.SetTemplateName(name);
        return SetupLevel();
    }
    /// Sets the level up, starts it and steps until the ball has been thrown.
    void PlayLevel(const std::string& name) {
        ASSERT_FALSE(SetupLevelNamed(name)) << log.Messages(engine::LogLevel::Error).back();
        StartLevel();
        Steps(1);
        ASSERT_TRUE(presenter->readyRun());
    }
};

TEST_F(LevelEndTest, LevelsThatCannotBeWonAreRefusedAtSetUpWithTheirNameAndWhy) {
    struct Case {
        const char* level;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"Missing", ""},
        {"NoGoal", "the level has no goal"},
        {"GoalAbove", "the goal is unreachable: it lies outside the level's course"},
        {"GoalFarAhead", "the goal is unreachable: it lies outside the level's course"},
        {"GoalWithoutVolume", "the goal is unreachable: no trigger volume reports to its entrance"},
        {"NothingSolid", "the level has nothing solid to play on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        log.Clear();
        EXPECT_TRUE(SetupLevelNamed(c.level));
        const std::string line = std::string("[Presenter] Levelがロードできません: Levels/") + c.level;
        EXPECT_EQ(log.Count(line), 1u);
        EXPECT_TRUE(log.Contains(line + (*c.why ? ": " : "") + c.why));
        EXPECT_FALSE(presenter->setupLevel());
        // The loop disposes a refused level as it does any other: nothing of it stays.
        presenter->DisposeLevel();
        Step();
        EXPECT_TRUE(views().levelRoot()->transform().children().empty());
        // Tried again with its file unchanged, it is refused without a word.
        log.Clear();
        EXPECT_TRUE(SetupLevelNamed(c.level));
        EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
        presenter->DisposeLevel();
    }
    // A level that can be won still sets up after them.
    log.Clear();
    EXPECT_FALSE(SetupLevelNamed("Course"));
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelEndTest, TheFailAreaIsTheLevelsOwnBoundsWithTheirMargins) {
    PlayLevel("Course");
    const game::FailArea& fail = *views().failArea();
    ASSERT_TRUE(fail.bounded());
    // The deck runs from z -6 to 34, 9 wide, its top at 0; the ball starts 3 above the origin.
    const float m = fail.margin();
    EXPECT_NEAR(fail.bounds().min().x, -4.5f - m, 0.1f);
    EXPECT_NEAR(fail.bounds().max().x, 4.5f + m, 0.1f);
    EXPECT_NEAR(fail.bounds().min().y, -1.0f - m, 0.1f);
    EXPECT_NEAR(fail.bounds().max().y, 3.0f + fail.headroom(), 0.1f);
    EXPECT_NEAR(fail.bounds().min().z, -6.0f - m, 0.1f);
    EXPECT_NEAR(fail.bounds().max().z, 34.0f + m, 0.1f) << "the goal's volume does not widen the course";
}

TEST_F(LevelEndTest, ABallThatLeavesTheCourseInAnyDirectionIsLostSoon) {
    struct Case {
        const char* name;
        Vec3 at;
        Vec3 push; // held as the ball's velocity every step, as a steady steer would
    };
    const std::vector<Case> cases = {
        {"sideways off the deck", {2.0f, 0.5f, 2.0f}, {12.0f, 0.0f, 0.0f}},
        {"down beside the deck", {4.9f, -0.8f, 4.0f}, {0.0f, 0.0f, 0.0f}},
        {"far ahead past its end", {0.0f, 0.5f, 10.0f}, {-1.0f, 0.0f, 30.0f}},
        {"back behind its start", {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel("SideGoal");
        InNextStep([this, &c] { PlaceBall(c.at); });
        if (c.push.SqrMagnitude() > 0.0f) host->beforeStep = [this, &c] { body().SetVelocity(c.push); };
        EXPECT_TRUE(StepUntil([this] { return !rule.isPlayingLevel(); }, 3.0f));
        host->beforeStep = nullptr;
        EXPECT_FALSE(rule.isCompletedLevel());
        EXPECT_TRUE(views().failArea()->failed());
        presenter->DisposeLevel();
        Step();
    }
}

TEST_F(LevelEndTest, ABallOnTheCourseIsNotLostAndReachesTheGoal) {
    PlayLevel("Course");
    EXPECT_TRUE(StepUntil([this] { return !rule.isPlayingLevel(); }, 10.0f));
    EXPECT_TRUE(rule.isCompletedLevel());
    EXPECT_FALSE(views().failArea()->failed());
}

class LevelEndSceneTest : public GameTest {
protected:
    LevelEndSceneTest() { engine::Resources::SetContentRoot(LevelEndContent()); }

    game::GameScene* Load(const std::string& name, const std::vector<std::string>& entries) {
        EXPECT_TRUE(app->LoadScene(WriteSceneWithLevels(name, entries)));
        return scene().FindFirst<game::GameScene>();
    }
    std::string LevelPlayed(const game::GameScene& entry) const {
        const game::LevelView* level = entry.presenter() ? entry.presenter()->level() : nullptr;
        return level ? level->sceneObject().name() : std::string();
    }
};

TEST_F(LevelEndSceneTest, ALevelWithoutAGoalIsSkippedAndTheNextPlays) {
    game::GameScene* entry = Load("NoGoalFirst", {"LevelModels/NoGoal", "LevelModels/Course"});
    ASSERT_NE(entry, nullptr);
    Step(3);
    EXPECT_TRUE(log.Contains("[Presenter] Levelがロードできません: Levels/NoGoal: the level has no goal"));
    EXPECT_EQ(LevelPlayed(*entry), "Course");
    EXPECT_TRUE(entry->rule()->isPlayingLevel());
}

TEST_F(LevelEndSceneTest, ALevelLostOffTheEndOfItsCourseIsPlayedAgain) {
    // Its goal stands aside: the ball, not steered, rolls past it and off the end of the deck.
    game::GameScene* entry = Load("SideGoalOnly", {"LevelModels/SideGoal"});
    ASSERT_NE(entry, nullptr);
    StepSeconds(12.0f);
    EXPECT_GE(log.Count("[Presenter] Failed Level"), 2u);
    EXPECT_GE(log.Count("[Presenter] Start Level"), 3u);
    EXPECT_EQ(log.Count("[Presenter] Complete Level"), 0u);
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelEndSceneTest, AListWhereNothingLoadsIsReportedOnceOverAHundredSeconds) {
    game::GameScene* entry = Load("NothingLoads", {"LevelModels/Missing", "LevelModels/AlsoMissing"});
    ASSERT_NE(entry, nullptr);
    StepSeconds(100.0f);
    EXPECT_EQ(log.Count("[GameCycle] No level of the list can be played"), 1u);
    EXPECT_EQ(log.Count("[Presenter] Levelがロードできません: Levels/Missing"), 1u);
    EXPECT_EQ(log.Count("[Presenter] Levelがロードできません: Levels/AlsoMissing"), 1u);
    // Each level's own error, the loader's line with it, and the pass's report: nothing repeats.
    EXPECT_LE(log.Messages(engine::LogLevel::Error).size(), 5u);
    EXPECT_EQ(LevelPlayed(*entry), "");
}

TEST_F(LevelEndSceneTest, ABadLevelListEntryIsLeftOutWithAnErrorAndTheRestPlays) {
    game::GameScene* entry = Load(
        "BadEntries", {"LevelModels/DoesNotExist", "Levels/Course", "Materials/Floor", "LevelModels/Course"});
    ASSERT_NE(entry, nullptr);
    Step(3);
    for (const char* e : {"_levelModels[0] \"LevelModels/DoesNotExist\" is not a level model",
                          "_levelModels[1] \"Levels/Course\" is not a level model",
                          "_levelModels[2] \"Materials/Floor\" is not a level model"})
        EXPECT_TRUE(log.Contains(e)) << e;
    // The loader names each file and why.
    EXPECT_TRUE(log.Contains("LevelModels/DoesNotExist.json: file not found"));
    ASSERT_EQ(entry->levelModels().size(), 1u);
    EXPECT_EQ(entry->levelModels()[0]->templateName(), "Course");
    EXPECT_EQ(LevelPlayed(*entry), "Course");
}
