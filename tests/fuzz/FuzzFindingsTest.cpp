// Replays every input that ever crashed or hung the content fuzzer (tests/data/fuzz/crashes,
// kept there by scripts/fuzz) through the same sandbox, in the ordinary builds. Each must end
// without a crash, leave the sandbox's content as it was, and let the game's scene load after.
// The WAV fuzzer's findings (tests/data/fuzz/crashes/wav) are decoded and played the same way
// as the fuzzer does.
#include "ContentInput.h"
#include "WavInput.h"

#include "core/Log.h"
#include "resources/Resources.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
            if (!entry.is_regular_file()) continue; // the other fuzzers' findings have folders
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

TEST(FuzzFindingsTest, ASandboxRemovesItsCopyAndThoseOfGoneProcesses) {
    const auto scratch =
        std::filesystem::temp_directory_path() / ("rollpaint-scratch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    // A process that is gone: a child that has ended and been waited for.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const auto orphan = scratch / ("rollpaint_fuzz_" + std::to_string(child));
    const auto living = scratch / ("rollpaint_fuzz_" + std::to_string(::getppid()));
    const auto other = scratch / "rollpaint_fuzz_notapid";
    for (const auto& folder : {orphan, living, other})
        std::filesystem::create_directories(folder / "Levels");
    std::filesystem::path root;
    {
        fuzz::ContentSandbox sandbox(ROLLPAINT_CONTENT_DIR, scratch);
        root = sandbox.root();
        EXPECT_TRUE(std::filesystem::exists(root / "Scene.json"));
        EXPECT_FALSE(std::filesystem::exists(orphan)) << "its process is gone";
        EXPECT_TRUE(std::filesystem::exists(living)) << "its process still runs";
        EXPECT_TRUE(std::filesystem::exists(other));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    std::filesystem::remove_all(scratch);
}

namespace {
/// The regular files in `folder` (none when it does not exist) whose names end in `suffix`.
std::vector<std::filesystem::path> FuzzFilesIn(const std::filesystem::path& folder,
                                               const std::string& suffix) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(it->path());
    }
    return files;
}
} // namespace

TEST(FuzzFindingsTest, EveryKeptWavFindingAndTheGamesOwnSoundsPlayCleanly) {
    engine::LogCapture log;
    auto inputs = FuzzFilesIn(ROLLPAINT_TEST_DATA_DIR "/fuzz/crashes/wav", "");
    const auto own = FuzzFilesIn(ROLLPAINT_CONTENT_DIR "/Audio", ".wav");
    ASSERT_FALSE(own.empty());
    inputs.insert(inputs.end(), own.begin(), own.end());
    size_t decoded = 0;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::string bytes = fuzz::ReadAll(input);
        decoded += fuzz::PlayWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ? 1 : 0;
    }
    EXPECT_GE(decoded, own.size()) << "the game's own sounds decode";
}
