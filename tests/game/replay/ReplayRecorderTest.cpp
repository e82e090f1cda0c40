// The recorder: an asked-for recording keeps every frame; the window's own recording, always
// on, stops once its reserve is full, so that no frame of play allocates for it.
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

#include "input/Input.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"

#include <string>
#include <vector>

namespace {

class ReplayRecorderTest : public GameTest {
protected:
    /// Records `frames` frames, each with a finger moved in it.
    void Record(game::ReplayRecorder& recorder, int frames) {
        for (int i = 0; i < frames; ++i) {
            recorder.BeforeFrame(*app, Frame);
            engine::Input::MoveTouch(0, {static_cast<float>(i), 1.0f});
            recorder.AfterFrame();
        }
    }
};

TEST_F(ReplayRecorderTest, TheWindowsRecordingStopsWhenItsReserveIsFullAndAllocatesNothing) {
    engine::Input::BeginTouch(0, {0.0f, 0.0f});
    game::ReplayRecorder recorder(game::Replay{}, false, 100);
    Record(recorder, 10); // the first frames: the listener and the log are warm
    {
        support::CountAllocations counting;
        Record(recorder, 80);
        EXPECT_EQ(counting.count(), 0u) << "while the reserve has room";
    }
    Record(recorder, 200);
    EXPECT_TRUE(recorder.full());
    EXPECT_LE(recorder.frames(), 100);
    int warnings = 0;
    for (const std::string& m : log.Messages(engine::LogLevel::Warning))
        warnings += m.find("[Replay] The recording is full") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // What it kept is whole: every frame's event is there, and no event belongs to no frame.
    const game::Replay kept = recorder.Snapshot();
    size_t moves = 0, counted = 0;
    for (const game::ReplayEvent& e : kept.events)
        moves += e.kind == game::ReplayEvent::Kind::TouchMove;
    for (const game::ReplayFrame& f : kept.frames)
        counted += f.before + f.during;
    EXPECT_EQ(moves, kept.frames.size());
    EXPECT_EQ(counted, kept.events.size());
}

TEST_F(ReplayRecorderTest, AnAskedForRecordingKeepsEveryFrame) {
    game::ReplayRecorder recorder(game::Replay{}, true, 100);
    Record(recorder, 300);
    EXPECT_FALSE(recorder.full());
    EXPECT_EQ(recorder.frames(), 300);
}

TEST_F(ReplayRecorderTest, ASaveAskedInAFrameWaitsForItsEndAndHoldsTheWholeFrame) {
    game::Replay header;
    header.gameVersion = game::Replay::GameVersion;
    header.width = 320;
    header.height = 240;
    header.scene = "Scene";
    engine::Input::BeginTouch(0, {0.0f, 0.0f});
    game::ReplayRecorder recorder(header, true, 100);
    std::vector<game::Replay> saved;
    recorder.SetSaver([&saved](const std::vector<uint8_t>& file) {
        game::Replay replay;
        std::string error;
        EXPECT_TRUE(game::ReplayFile::Decode(file.data(), file.size(), replay, error)) << error;
        saved.push_back(replay);
        return std::string("kept");
    });
    std::vector<std::string> answers;
    const auto answer = [&answers](const std::string& said) { answers.push_back(said); };
    Record(recorder, 3);
    recorder.BeforeFrame(*app, Frame);
    engine::Input::MoveTouch(0, {5.0f, 1.0f});
    recorder.Save(answer); // a button's tap in the frame
    EXPECT_TRUE(saved.empty()) << "saved before its frame ended";
    EXPECT_TRUE(answers.empty());
    engine::Input::MoveTouch(0, {6.0f, 1.0f}); // later in the same frame
    recorder.AfterFrame();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(answers, std::vector<std::string>{"kept"});
    ASSERT_EQ(saved[0].frames.size(), 4u);
    EXPECT_EQ(saved[0].frames.back().during, 2u);
    ASSERT_FALSE(saved[0].events.empty());
    EXPECT_EQ(saved[0].events.back().position, engine::Vec2(6.0f, 1.0f));
    // Between frames a save runs at once, and the next frame saves nothing of its own.
    recorder.Save(answer);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1], saved[0]);
    Record(recorder, 1);
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(answers.size(), 2u);
}

} // namespace
