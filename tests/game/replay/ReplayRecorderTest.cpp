// The recorder: an asked-for recording keeps every frame; the window's own recording, always
// on, stops once its reserve is full, so that no frame of play allocates for it.
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

#include "input/Input.h"
#include "replay/ReplayRecorder.h"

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

} // namespace
