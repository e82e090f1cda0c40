// Replays every input that ever crashed or hung the content fuzzer (tests/data/fuzz/crashes,
// kept there by scripts/fuzz) through the same sandbox, in the ordinary builds. Each must end
// without a crash, leave the sandbox's content as it was, and let the game's scene load after.
#include "ContentInput.h"

#include "core/Log.h"
#include "resources/Resources.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(FuzzFindingsTest, SplitsAnInputIntoFilesAndSkipsPathsThatAreNotPlainNames) {
    const std::string input = "{\"name\": \"A\"}\n== Levels/Level01\n{}\n== ../Outside\nx\n== /abs\ny\n"
                              "== a//b\nz\n== Ok_2\n[1]";
    auto files = fuzz::SplitInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "Fuzz/Main");
    EXPECT_EQ(files[0].text, "{\"name\": \"A\"}");
    EXPECT_EQ(files[1].path, "Levels/Level01");
    EXPECT_EQ(files[1].text, "{}");
    EXPECT_EQ(files[2].path, "Ok_2");
    EXPECT_EQ(files[2].text, "[1]");
}

TEST(FuzzFindingsTest, EveryKeptFindingRunsCleanly) {
    engine::LogCapture log;
    engine::Log::SetConsoleEnabled(false);
    {
        fuzz::ContentSandbox sandbox(ROLLPAINT_CONTENT_DIR, std::filesystem::temp_directory_path());
        const std::string scene = fuzz::ReadAll(sandbox.root() / "Scene.json");
        size_t replayed = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(ROLLPAINT_TEST_DATA_DIR "/fuzz/crashes")) {
            SCOPED_TRACE(entry.path().filename().string());
            std::string input = fuzz::ReadAll(entry.path());
            // Written over the game's own scene too, which the sandbox must put back.
            input += "\n== Scene\n{\"name\": \"Overwritten\"}";
            sandbox.Run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
            EXPECT_EQ(fuzz::ReadAll(sandbox.root() / "Scene.json"), scene);
            ++replayed;
        }
        EXPECT_GT(replayed, 0u);
        engine::Resources::SetContentRoot(sandbox.root());
        EXPECT_NE(engine::Resources::LoadTemplate("Scene"), nullptr);
    }
    engine::Log::SetConsoleEnabled(true);
    engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
}
