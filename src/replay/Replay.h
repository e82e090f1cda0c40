#pragma once
// A recorded game: what it needs to start the same way (the header) and every frame's input,
// in the order it was fed. ReplayFile writes and reads it; ReplayRecorder makes one while the
// game runs; ReplayPlayer feeds one back.
#include "core/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// One thing that happened to the game from outside: a touch fed, the pointer set, the game
/// paused or resumed, the screen resized.
struct ReplayEvent {
    enum class Kind : uint8_t {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        PointerUp,
        PointerDown,
        Pause,
        Resume,
        Resize,
    };
    static constexpr int KindCount = 9;

    Kind kind = Kind::TouchBegin;
    int finger = 0;        // touches
    engine::Vec2 position; // TouchBegin, TouchMove, PointerUp, PointerDown
    int width = 0;         // Resize
    int height = 0;        // Resize

    bool operator==(const ReplayEvent&) const = default;
};

/// One frame: its events fed before it (by the window's event pump) and during it (by a bot
/// from its update), and, on a real clock, the time it took.
struct ReplayFrame {
    float deltaSeconds = 0.0f; // real clock only
    uint32_t before = 0;
    uint32_t during = 0;

    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    static constexpr uint16_t FormatVersion = 1;
    /// The game's version: a replay plays only on the version that recorded it.
    static constexpr const char* GameVersion = "0.24.0";

    std::string gameVersion;
    uint64_t seed = 0;
    int width = 0, height = 0; // the screen at the start
    uint64_t contentHash = 0;
    std::string scene;
    int firstLevel = 0;
    std::vector<std::string> levels; // the scene's level list, by template name
    bool realClock = false;          // false: every frame is HeadlessBackend's fixed step
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events; // every frame's, in order: before, then during

    bool operator==(const Replay&) const = default;
};

} // namespace game
