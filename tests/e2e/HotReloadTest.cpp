// The window's hot reload, headless: the game plays a copy of the content while the same
// watcher and reloader the window uses poll it once a frame; the test edits files of the copy.
#include "support/GameTest.h"

#include "game/GameScene.h"
#include "perf/ContentReloader.h"
#include "perf/ContentWatcher.h"
#include "ui/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
using game::ContentReloader;
using game::LevelView;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class HotReloadTest : public GameTest {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("rollpaint_hot_reload_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::copy(ROLLPAINT_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
        Resources::SetContentRoot(root);
        ASSERT_TRUE(app->LoadScene("Scene"));
        watcher = std::make_unique<game::ContentWatcher>(root);
        reloader = std::make_unique<ContentReloader>(*app, "Scene");
        StepUntil([this] { return Game() && Game()->presenter() && Game()->presenter()->started(); });
        ASSERT_TRUE(Game() && Game()->presenter()->started());
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(root);
    }
    game::GameScene* Game() { return scene().FindFirst<game::GameScene>(); }
    LevelView* Level() {
        const game::Presenter* p = Game() ? Game()->presenter() : nullptr;
        return p ? p->level() : nullptr;
    }
    /// One frame of the window's loop: the watcher polled with the frame's time, then the frame.
    ContentReloader::Outcome WindowFrame() {
        ContentReloader::Outcome outcome = ContentReloader::Outcome::Nothing;
        if (auto changed = watcher->Poll(GameTest::Frame); !changed.empty())
            outcome = reloader->Apply(changed);
        Step();
        return outcome;
    }
    /// Frames until one applies a change; its outcome and the frames it took.
    std::pair<ContentReloader::Outcome, int> FramesUntilApplied(int maxFrames) {
        for (int f = 1; f <= maxFrames; ++f)
            if (auto outcome = WindowFrame(); outcome != ContentReloader::Outcome::Nothing)
                return {outcome, f};
        return {ContentReloader::Outcome::Nothing, maxFrames};
    }
    void StepUntil(const std::function<bool()>& done, int maxFrames = 240) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Step();
    }
    std::filesystem::path LevelFile() {
        return root /
               (Game()->levelModels()[static_cast<size_t>(Game()->levelIndex())]->templatePath() + ".json");
    }
    /// The level file with its root object renamed (the root's name is the file's first "name").
    std::string Renamed(const std::string& text, const std::string& suffix) {
        const size_t key = text.find("\"name\"");
        const size_t open = text.find('"', text.find(':', key) + 1), close = text.find('"', open + 1);
        return text.substr(0, close) + suffix + text.substr(close);
    }

    std::filesystem::path root;
    std::unique_ptr<game::ContentWatcher> watcher;
    std::unique_ptr<ContentReloader> reloader;
};

} // namespace

TEST_F(HotReloadTest, AnEditedLevelIsSetUpAgainFromTheFileWithinASecond) {
    StepSeconds(2.0f); // into the run
    const std::string name = Level()->sceneObject().name();
    const std::filesystem::path file = LevelFile();
    log.Clear();
    WriteAll(file, Renamed(ReadAll(file), " Edited"));
    auto [outcome, frames] = FramesUntilApplied(60);
    EXPECT_EQ(outcome, ContentReloader::Outcome::LevelSetUp);
    EXPECT_LE(frames, 60) << "not within a second";
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->sceneObject().name(), name + " Edited");
    EXPECT_EQ(Game()->levelIndex(), 0);
    // A new level start: the level loop starts it and throws the ball again.
    StepSeconds(1.5f);
    EXPECT_TRUE(log.Contains("[Presenter] Start Level"));
    EXPECT_TRUE(Game()->presenter()->readyRun());
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{});
    EXPECT_EQ(reloader->panel(), nullptr);
}

TEST_F(HotReloadTest, ABrokenEditShowsItsErrorAndTheGamePlaysOnUntilTheFileLoadsAgain) {
    LevelView* playing = Level();
    const std::filesystem::path file = LevelFile();
    const std::string good = ReadAll(file);
    const std::string relative = std::filesystem::relative(file, root).generic_string();
    for (const std::string& broken :
         {good.substr(0, good.size() / 2), Renamed(good, "") + " trailing", std::string("{\"name\": 5}")}) {
        SCOPED_TRACE(broken.substr(0, 40));
        WriteAll(file, broken);
        EXPECT_EQ(FramesUntilApplied(60).first, ContentReloader::Outcome::Refused);
        ASSERT_FALSE(reloader->errors().empty());
        EXPECT_NE(reloader->errors().front().find(relative), std::string::npos) << reloader->errors().front();
        ASSERT_NE(reloader->panel(), nullptr);
        auto* text = reloader->panel()->GetComponentInChildren<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text->text().find(relative), std::string::npos) << text->text();
        // The level that was playing plays on.
        const float before = Time::time();
        StepSeconds(1.0f);
        EXPECT_EQ(Level(), playing);
        EXPECT_GT(Time::time(), before);
        EXPECT_TRUE(Game()->presenter()->setupLevel());
    }
    WriteAll(file, Renamed(good, " Mended"));
    EXPECT_EQ(FramesUntilApplied(60).first, ContentReloader::Outcome::LevelSetUp);
    EXPECT_EQ(reloader->panel(), nullptr);
    EXPECT_NE(Level(), playing);
}

TEST_F(HotReloadTest, AnEditedSceneFileReloadsTheSceneAtTheSameLevel) {
    Game()->PlayLevel(1);
    Step();
    // A Ref, not an address: the new scene's game may be allocated where the old one was.
    const engine::Ref<game::GameScene> before(Game());
    WriteAll(root / "Scene.json", ReadAll(root / "Scene.json") + "\n");
    EXPECT_EQ(FramesUntilApplied(60).first, ContentReloader::Outcome::SceneLoaded);
    ASSERT_NE(Game(), nullptr);
    EXPECT_FALSE(before) << "the old scene's game is still alive";
    StepUntil([this] { return Game()->presenter() && Game()->presenter()->started(); });
    EXPECT_EQ(Game()->levelIndex(), 1);
}

TEST_F(HotReloadTest, TheWatcherReportsMadeChangedAndRemovedFilesOnce) {
    for (bool notifications : {true, false}) {
        SCOPED_TRACE(notifications ? "notified" : "stamps");
        game::ContentWatcher w(root, notifications);
        EXPECT_EQ(w.PollNow(), std::vector<std::string>{});
        WriteAll(root / "Made.json", "{}");
        std::filesystem::remove(root / "Ads/AdOverlay.json");
        WriteAll(root / "Materials/Floor.json", ReadAll(root / "Materials/Floor.json") + " ");
        std::filesystem::create_directory(root / "New");
        WriteAll(root / "New/Level.json", "{}");
        EXPECT_EQ(w.Poll(game::ContentWatcher::PollInterval * 0.5f), std::vector<std::string>{})
            << "polled before its interval";
        auto changed = w.Poll(game::ContentWatcher::PollInterval * 0.5f);
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, (std::vector<std::string>{"Ads/AdOverlay.json", "Made.json",
                                                     "Materials/Floor.json", "New/Level.json"}));
        EXPECT_EQ(w.PollNow(), std::vector<std::string>{});
        WriteAll(root / "New/Level.json", "{ }"); // in the folder made after the watcher
        EXPECT_EQ(w.PollNow(), std::vector<std::string>{"New/Level.json"});
        // Put back for the next round.
        std::filesystem::remove_all(root / "New");
        std::filesystem::remove(root / "Made.json");
        std::filesystem::copy_file(ROLLPAINT_CONTENT_DIR "/Ads/AdOverlay.json", root / "Ads/AdOverlay.json");
    }
}
