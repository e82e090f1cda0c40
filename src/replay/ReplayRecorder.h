#pragma once
// Records a replay while the game runs: every input fed (by the window's event pump before a
// frame, or by the bot from its update during one), the pause state, the screen size and, on a
// real clock, each frame's time. The run's loop calls BeforeFrame just before each frame and
// AfterFrame right after it.
#include "replay/Replay.h"

#include <functional>
#include <string>

namespace engine {
class Application;
struct InputFeed;
} // namespace engine

namespace game {

class ReplayRecorder {
public:
    /// Room reserved for frames, so that recording a steady frame allocates nothing: about
    /// nine minutes at 60 frames a second (and twice as many input events).
    static constexpr size_t DefaultReservedFrames = size_t{1} << 15;

    /// Starts listening to the input; `header` is the replay's header (no frames yet). With
    /// `growPastReserve` (an asked-for recording) it records to the end, growing past its reserve;
    /// without (the window's recording, always on) it stops once the reserve is full, logs so
    /// once, and keeps the frames it has, so that no frame of play allocates for it.
    explicit ReplayRecorder(Replay header, bool growPastReserve = true,
                            size_t reservedFrames = DefaultReservedFrames);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// The frame about to run, for `deltaSeconds` of real time.
    void BeforeFrame(engine::Application& app, float deltaSeconds);
    /// The frame has ended; a save asked for during it runs now.
    void AfterFrame();

    /// The recorder listening now; null when none is.
    static ReplayRecorder* Current();

    /// Keeps a replay's file somewhere (a file beside the settings, a download) and answers in
    /// a few words where, or why not.
    using Saver = std::function<std::string(const std::vector<uint8_t>& file)>;
    void SetSaver(Saver saver) { _saver = std::move(saver); }
    bool canSave() const { return static_cast<bool>(_saver); }
    /// Hears the saver's answer, or why nothing was saved.
    using Answer = std::function<void(const std::string& said)>;
    /// Hands the replay so far to the saver and `answered` its answer. Asked during a frame (a
    /// button's tap), the save waits for the frame's end, so that the replay holds whole frames
    /// and ends where the game stands when it is saved; asked between frames, it runs at once.
    /// Asked again in the same frame, it saves once and the last asker hears.
    void Save(Answer answered = {});

    /// The replay of the frames run so far.
    Replay Snapshot() const;
    int frames() const { return static_cast<int>(_replay.frames.size()); }
    /// Whether it stopped recording with its reserve full.
    bool full() const { return _full; }

private:
    static void Hear(void* user, const engine::InputFeed& feed);
    void Add(const ReplayEvent& e);
    void SaveNow();

    Replay _replay;
    Saver _saver;
    Answer _answer;
    bool _saveAsked = false;
    uint32_t _pendingBefore = 0;
    bool _inFrame = false;
    bool _paused = false;
    bool _growPastReserve = true;
    bool _full = false;
    int _width = 0, _height = 0;
};

} // namespace game
