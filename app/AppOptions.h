#pragma once
// Command-line options of the rollpaint executable.
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool autoplay = false; // a bot plays through injected drags
    bool mute = false;     // no sound this run; the kept sound setting stays as it is
    int frames = -1;       // -1: run until quit (windowed) or the default count (headless, screenshot)
    int levels = -1;       // headless: stop once this many levels have ended; -1: no such limit
    std::optional<uint64_t> seed;
    std::string content; // content folder; empty: the built-in default
    std::string scene = "Scene";
    std::string screenshot; // output PNG path
    std::string level;      // the level the list starts at: its number from 1 or its name; empty: the first
    bool checkContent = false; // check the content folder (checkContentDir, or the content folder) and exit
    std::string checkContentDir;
    std::string record;  // write a replay of the run here at its end
    std::string replay;  // play this replay back instead of a new game: headless, or with window in a window
    bool window = false; // --replay in a window, at the recorded game's speed
    int width = 1280, height = 720;

    static constexpr int DefaultHeadlessFrames = 600;
    static constexpr int DefaultScreenshotFrames = 30;

    /// Parses argv; on a bad option returns nullopt and sets `error`.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
