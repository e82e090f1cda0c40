#include "AppOptions.h"

#include <charconv>
#include <cstring>

namespace {
// Accepts text only if the whole of it is one number that fits T. from_chars skips no spaces,
// takes no plus sign, and takes a minus only for signed types.
template <class T> bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    // For "12x" the conversion succeeds with 12 but ptr stops at the x, so the end check refuses
    // it. Empty or overflowing text fails through ec.
    return ec == std::errc() && ptr == end;
}
} // namespace

const char* AppOptions::Usage() {
    return "usage: rollpaint [options]\n"
           "  (no options)          play in a window\n"
           "  --headless            run without a window on a virtual clock (1/60 s a frame)\n"
           "  --frames N            number of frames to run (headless default 600, screenshot 30)\n"
           "  --levels N            headless: stop once N levels have ended, won or lost (the\n"
           "                        frame count still caps the run)\n"
           "  --seed S              seed of the random generator\n"
           "  --autoplay            a bot plays the game with drags; headless or with --screenshot,\n"
           "                        it prints a hash of the game state at the end\n"
           "  --mute                no sound this run (the sound setting is kept as it is)\n"
           "  --screenshot OUT.png  render offscreen (no window or display needed) on the virtual\n"
           "                        clock and write a PNG of the last frame\n"
           "  --size WxH            window or screenshot size (default 1280x720)\n"
           "  --scene PATH          scene resource path (default Scene)\n"
           "  --level N|NAME        start the level list at level N (from 1) or the level named\n"
           "                        NAME (Level03)\n"
           "  --check-content [DIR] load and play every template, asset, scene and level of the\n"
           "                        content folder (or DIR) headless, print each error; exit 1\n"
           "                        if any\n"
           "  --content DIR         content folder\n"
           "  --record FILE         write a replay of the run (its seed, size, content and\n"
           "                        every frame's input) to FILE when it ends\n"
           "  --replay FILE         play FILE back headless: the recorded game, input and clock;\n"
           "                        prints the autoplay line (won, lost, state hash); exit 1 for a\n"
           "                        damaged replay or one of other content\n"
           "  --window              with --replay: show the replay in a window, at the speed it was\n"
           "                        played (the window's own input is not fed to it)\n"
           "  --help                this text\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An empty value is a bad value like any other, not "use the default".
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--mute")
            o.mute = true;
        else if (a == "--window")
            o.window = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            const char* v = value("a frame count");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number of frames, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--levels") {
            const char* v = value("a level count");
            if (!v) return std::nullopt;
            if (!ParseNumber(v, o.levels) || o.levels < 1) {
                error = "--levels takes a whole number of levels above zero, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            uint64_t s = 0;
            if (!ParseNumber(v, s)) {
                error = "--seed takes a whole number, not \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--screenshot") {
            const char* v = value("an output file");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--size") {
            const char* v = value("WIDTHxHEIGHT");
            if (!v) return std::nullopt;
            std::string s = v;
            size_t x = s.find('x');
            if (x == std::string::npos || !ParseNumber(s.substr(0, x).c_str(), o.width) ||
                !ParseNumber(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size takes WIDTHxHEIGHT between 16 and 8192, not \"" + s + "\"";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            const char* v = value("a resource path");
            if (!v) return std::nullopt;
            o.scene = v;
        } else if (a == "--level") {
            const char* v = value("a level number or name");
            if (!v) return std::nullopt;
            o.level = v;
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder is optional: a next argument that is not an option is it.
            if (i + 1 < argc && argv[i + 1][0] != '\0' && argv[i + 1][0] != '-')
                o.checkContentDir = argv[++i];
        } else if (a == "--record") {
            const char* v = value("an output file");
            if (!v) return std::nullopt;
            o.record = v;
        } else if (a == "--replay") {
            const char* v = value("a replay file");
            if (!v) return std::nullopt;
            o.replay = v;
        } else if (a == "--content") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.content = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (o.headless && !o.screenshot.empty()) {
        // A headless run renders nothing, so it has no picture to write.
        error = "--headless and --screenshot do not go together: --headless renders nothing, "
                "--screenshot renders offscreen on its own";
        return std::nullopt;
    }
    if (o.checkContent && (o.headless || !o.screenshot.empty() || o.autoplay)) {
        error = "--check-content runs on its own, not with --headless, --screenshot or --autoplay";
        return std::nullopt;
    }
    if (!o.replay.empty()) {
        // The replay brings its own seed, screen, scene, first level and input.
        if (o.seed || o.autoplay || !o.record.empty() || !o.screenshot.empty() || o.checkContent ||
            !o.level.empty() || o.scene != "Scene" || o.width != 1280 || o.height != 720) {
            error = "--replay plays the recorded game: it takes none of --seed, --autoplay, --record, "
                    "--screenshot, --check-content, --level, --scene, --size";
            return std::nullopt;
        }
        if (o.window && o.headless) {
            error = "--window shows the replay in a window, --headless plays it without one: one of them";
            return std::nullopt;
        }
        o.headless = !o.window;
    } else if (o.window) {
        error = "--window goes with --replay (the game itself plays in a window without options)";
        return std::nullopt;
    }
    if (!o.record.empty() && o.checkContent) {
        error = "--check-content plays no game to record";
        return std::nullopt;
    }
    if (o.levels > 0 && !o.headless) {
        error = "--levels counts levels in a --headless run only";
        return std::nullopt;
    }
    return o;
}
