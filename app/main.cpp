// rollpaint: the game. Windowed by default; --headless runs on a virtual clock; --screenshot
// renders offscreen on the virtual clock and writes a PNG. In the browser the window is the
// page's canvas and the browser drives the frames.
#include "AppOptions.h"
#include "AutoplayBot.h"
#include "LevelWatcher.h"
#include "core/EngineContext.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "game/GameScene.h"
#include "perf/ContentChecker.h"
#include "perf/ContentReloader.h"
#include "perf/ContentWatcher.h"
#include "replay/ContentHash.h"
#include "replay/LevelTally.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "settings/FileSettingsStore.h"
#include "settings/PlayerSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef ROLLPAINT_HAS_WINDOW
#include "gl/GlRenderDevice.h"
#include "sdl/SdlWindow.h"
#ifdef __EMSCRIPTEN__
#include "BrowserDownload.h"
#include "LocalStorageSettingsStore.h"
#include "perf/RenderScale.h"
#include "web/BrowserLoop.h"

#include <emscripten/em_asm.h>
#else
#include "ReplayWindowEvents.h"
#include "gl/OffscreenContext.h"
#include "gl/PngWriter.h"
#endif
#endif

namespace {
AutoplayBot* bot = nullptr;
/// Without the bot, counts the levels for the closing line (the replay player is one too).
game::LevelTally* tally = nullptr;
game::ReplayPlayer* player = nullptr;
std::unique_ptr<game::ReplayRecorder> recorder;
/// The replay played back; its header is checked before the scene loads.
std::shared_ptr<game::Replay> replayed;
uint64_t runSeed = 0;
uint64_t runContentHash = 0;

/// The scene's level list by template name, as a replay's header keeps it.
std::vector<std::string> LevelNames(engine::Scene& scene) {
    std::vector<std::string> names;
    if (game::GameScene* gameScene = scene.FindFirst<game::GameScene>())
        for (const auto& model : gameScene->levelModels())
            names.push_back(model ? model->templateName() : std::string());
    return names;
}

/// The header of a replay of this run, as it stands at the start.
game::Replay RunHeader(engine::Application& app, const AppOptions& o, bool realClock) {
    game::Replay header;
    header.gameVersion = game::Replay::GameVersion;
    header.seed = runSeed;
    header.width = engine::Screen::width();
    header.height = engine::Screen::height();
    header.contentHash = runContentHash;
    header.scene = o.scene;
    game::GameScene* gameScene = app.scene().FindFirst<game::GameScene>();
    header.firstLevel = gameScene && !o.level.empty() ? std::max(0, gameScene->FindLevel(o.level)) : 0;
    header.levels = LevelNames(app.scene());
    header.realClock = realClock;
    return header;
}

/// Reads --replay's file and checks it fits this game; false with the reason printed.
bool ReadReplay(const AppOptions& o) {
    auto replay = std::make_shared<game::Replay>();
    std::string error;
    if (!game::ReplayFile::Read(o.replay, *replay, error)) {
        std::fprintf(stderr, "rollpaint: replay %s: %s\n", o.replay.c_str(), error.c_str());
        return false;
    }
    game::Replay current;
    current.gameVersion = game::Replay::GameVersion;
    current.contentHash = runContentHash;
    if (std::string differs = game::ReplayFile::Mismatch(*replay, current); !differs.empty()) {
        std::fprintf(stderr, "rollpaint: replay %s does not fit this game:\n%s", o.replay.c_str(),
                     differs.c_str());
        return false;
    }
    replayed = std::move(replay);
    return true;
}

/// Loads the replay's scene at its first level and puts the player in the bot's place; false
/// with the reason printed when the level list differs from the recorded one.
bool StartReplay(engine::Application& app) {
    engine::Screen::SetSize(replayed->width, replayed->height);
    if (!app.LoadScene(replayed->scene)) {
        std::fprintf(stderr, "rollpaint: cannot load the replay's scene \"%s\"\n", replayed->scene.c_str());
        return false;
    }
    game::Replay current;
    current.gameVersion = replayed->gameVersion;
    current.contentHash = replayed->contentHash;
    current.levels = LevelNames(app.scene());
    if (std::string differs = game::ReplayFile::Mismatch(*replayed, current); !differs.empty()) {
        std::fprintf(stderr, "rollpaint: the replay does not fit this game:\n%s", differs.c_str());
        return false;
    }
    if (game::GameScene* gameScene = app.scene().FindFirst<game::GameScene>())
        gameScene->SetFirstLevel(replayed->firstLevel);
    player = game::ReplayPlayer::Attach(app.scene(), replayed);
    tally = player;
    return player != nullptr;
}

/// One frame: the replay's input from before it, or the recorder around it. False once the
/// replay has run its last frame.
bool RunOneFrame(engine::Application& app, float deltaSeconds) {
    if (player && !player->BeforeFrame(app, deltaSeconds)) return false;
    if (recorder) recorder->BeforeFrame(app, deltaSeconds);
    app.RunFrame(deltaSeconds);
    if (recorder) recorder->AfterFrame();
    return true;
}

/// Writes --record's file; false with the reason printed.
bool WriteRecording(const AppOptions& o) {
    if (!recorder || o.record.empty()) return true;
    const game::Replay replay = recorder->Snapshot();
    std::string error;
    if (!game::ReplayFile::Write(o.record, replay, error)) {
        std::fprintf(stderr, "rollpaint: %s\n", error.c_str());
        return false;
    }
    engine::Log::Info("[Replay] " + o.record + ": " + std::to_string(replay.frames.size()) + " frames, " +
                      std::to_string(replay.events.size()) + " inputs, " +
                      std::to_string(game::ReplayFile::Encode(replay).size()) + " bytes");
    return true;
}

/// Starts the scene's level list at --level; false, with the reason printed, for a level the
/// list does not have.
bool StartAtLevel(engine::Application& app, const AppOptions& o) {
    if (o.level.empty()) return true;
    game::GameScene* gameScene = app.scene().FindFirst<game::GameScene>();
    const int index = gameScene ? gameScene->FindLevel(o.level) : -1;
    if (index < 0) {
        const size_t count = gameScene ? gameScene->levelModels().size() : 0;
        std::fprintf(stderr, "rollpaint: --level %s: the scene's level list has no such level (%zu levels)\n",
                     o.level.c_str(), count);
        return false;
    }
    gameScene->SetFirstLevel(index);
    return true;
}

/// Loads the scene (or the replay's); with `record` (or --record) a recorder follows the run.
bool LoadScene(engine::Application& app, const AppOptions& o, bool realClock, bool record = false) {
    if (replayed) return StartReplay(app);
    if (app.LoadScene(o.scene)) {
        if (!StartAtLevel(app, o)) return false;
        record = record || !o.record.empty();
        // An asked-for recording keeps everything; the window's own stops when its reserve is full.
        if (record)
            recorder =
                std::make_unique<game::ReplayRecorder>(RunHeader(app, o, realClock), !o.record.empty());
        if (!o.autoplay) {
            // A recorded run closes with the bot's line too, so its replay can be checked by it.
            if (record) tally = game::LevelTally::Attach(app.scene());
            return !record || tally != nullptr;
        }
        // A bot with nothing to play is a failed run, not an empty success (Attach says why).
        bot = AutoplayBot::Attach(app.scene(), o.seed.value_or(0));
        return bot != nullptr;
    }
    std::fprintf(stderr, "rollpaint: cannot load the scene \"%s\" from %s\n", o.scene.c_str(),
                 engine::Resources::contentRoot().string().c_str());
    return false;
}

/// "won W, lost L, state hash H" of the game now, by the bot or the tally; empty with neither.
std::string ClosingCounts() {
    auto line = [](int won, int lost, uint64_t hash) {
        char text[96];
        std::snprintf(text, sizeof text, "won %d, lost %d, state hash %016llx", won, lost,
                      static_cast<unsigned long long>(hash));
        return std::string(text);
    };
    if (bot) return line(bot->won(), bot->lost(), bot->StateHash());
    if (tally) return line(tally->won(), tally->lost(), tally->StateHash());
    return {};
}

/// The bot's closing line: the same game gives the same hash, headless or rendered.
void PrintStateHash() {
    if (const std::string counts = ClosingCounts(); !counts.empty())
        std::printf("[Autoplay] %s\n", counts.c_str());
}

int RunHeadless(engine::Application& app, const AppOptions& o) {
    // Nothing draws: the rigs' bones stay unposed, and the game goes on the same.
    engine::EngineContext::Current().animation.poseBonesWithoutRenderDevice = false;
    if (!LoadScene(app, o, false)) return 1;
    int frames = o.frames >= 0 ? o.frames : AppOptions::DefaultHeadlessFrames;
    if (player) frames = o.frames >= 0 ? std::min(o.frames, player->framesLeft()) : player->framesLeft();
    LevelWatcher levels(app.scene());
    auto start = std::chrono::steady_clock::now();
    // Frame by frame, so that the run can stop right after the frame in which the last level
    // asked for ended.
    int ran = 0;
    while (ran < frames && (o.levels < 0 || levels.ended() < o.levels)) {
        if (app.quitRequested() || !RunOneFrame(app, engine::HeadlessBackend::DefaultFrameSeconds)) break;
        ++ran;
        levels.Observe();
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Log::Info("[Headless] " + std::to_string(ran) + " frames, " +
                      std::to_string(engine::Time::time()) + " s of game time, " +
                      std::to_string(levels.ended()) + " levels ended, in " +
                      std::to_string(static_cast<int>(ms)) + " ms");
    PrintStateHash();
    return WriteRecording(o) ? 0 : 1;
}

/// --check-content: every error of the folder's content, one a line; 1 if there was any.
int CheckContent(const std::filesystem::path& folder) {
    engine::Log::SetConsoleEnabled(false); // the report below prints each error once
    const game::ContentChecker::Report report = game::ContentChecker::Check(folder);
    engine::Log::SetConsoleEnabled(true);
    for (const std::string& e : report.errors)
        std::printf("%s\n", e.c_str());
    std::printf("[CheckContent] %s: %d files, %d scenes, %d levels played, %zu errors\n",
                folder.string().c_str(), report.files, report.scenes, report.levels, report.errors.size());
    return report.ok() ? 0 : 1;
}

#ifdef ROLLPAINT_HAS_WINDOW
/// The name "Save replay" gives a replay: the time (UTC) and the level being played.
std::string SavedReplayName() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::string name = std::string("replay-") + stamp;
    engine::Application* app = engine::Application::Current();
    game::GameScene* gameScene = app ? app->scene().FindFirst<game::GameScene>() : nullptr;
    const int level = gameScene ? gameScene->levelIndex() : -1;
    if (level >= 0 && level < static_cast<int>(gameScene->levelModels().size()) &&
        gameScene->levelModels()[level])
        name += "-" + gameScene->levelModels()[level]->templateName();
    return name + ".rply";
}

/// The line a saved replay logs: where it went, its size, and the frame and closing counts it
/// ends on, which `--replay` of the file prints again.
void LogSavedReplay(const std::string& where, size_t bytes) {
    std::string line = "[Replay] saved " + where + " (" + std::to_string(bytes) + " bytes)";
    if (recorder) {
        line += ", " + std::to_string(recorder->frames()) + " frames";
        // A full recording ends before the game does: the counts now are not its end.
        if (recorder->full())
            line += " (the recording was full: the replay ends there)";
        else if (const std::string counts = ClosingCounts(); !counts.empty())
            line += ", " + counts;
    }
    engine::Log::Info(line);
}

/// The GL device on the current context, or null with the reason printed.
std::unique_ptr<platform::GlRenderDevice> StartDevice() {
    std::string error;
    auto device = platform::GlRenderDevice::Create(error);
    if (!device) std::fprintf(stderr, "rollpaint: the OpenGL device does not start: %s\n", error.c_str());
    return device;
}

#ifdef __EMSCRIPTEN__
/// The debug menu's "Save replay" in the browser: a download, named by the time and the level.
std::string SaveDownload(const std::vector<uint8_t>& file) {
    const std::string name = SavedReplayName();
    if (!BrowserDownload(name, file)) return "Not saved";
    LogSavedReplay(name, file.size());
    return "Replay downloaded";
}

/// Opens the canvas and hands the frames to the browser; main returns while the game goes on.
int RunBrowser(std::unique_ptr<engine::Application> app, const AppOptions& o) {
    std::string error;
    auto window = platform::SdlWindow::Open("Rollpaint", o.width, o.height, error);
    if (!window) {
        std::fprintf(stderr, "rollpaint: %s\n", error.c_str());
        return 1;
    }
    auto device = StartDevice();
    if (!device) return 1;
    app->SetRenderDevice(device.get());
    game::PlayerSettings::Current().Attach(std::make_unique<LocalStorageSettingsStore>());
    // The page's game is always recorded, for the debug menu's "Save replay".
    if (runContentHash == 0) runContentHash = game::ContentHash(engine::Resources::contentRoot());
    if (!LoadScene(*app, o, true, true)) return 1;
    if (recorder) recorder->SetSaver(SaveDownload);
    // The page's render scale (index.html sets it from the address or the pixel ratio).
    auto scale = std::make_shared<game::RenderScale>(
        static_cast<float>(EM_ASM_DOUBLE({ return Number(Module["renderScale"]) || 1; })));
    platform::BrowserLoop::Start(
        std::move(app), std::move(window), std::move(device), [scale] { scale->Update(); },
        [](engine::Application& running, float deltaSeconds) { RunOneFrame(running, deltaSeconds); });
    return 0;
}
#else
int RunScreenshot(engine::Application& app, const AppOptions& o) {
    std::string error;
    auto context = platform::OffscreenContext::Create(o.width, o.height, platform::GlApi::Desktop33, error);
    if (!context)
        context = platform::OffscreenContext::Create(o.width, o.height, platform::GlApi::Es30, error);
    if (!context) {
        std::fprintf(stderr, "rollpaint: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    auto device = StartDevice();
    if (!device) return 1;
    device->SetOutput(context->framebuffer(), o.width, o.height);
    engine::Screen::SetSize(o.width, o.height);
    app.SetRenderDevice(device.get());
    if (!LoadScene(app, o, false)) return 1;
    int frames = o.frames > 0 ? o.frames : AppOptions::DefaultScreenshotFrames;
    int ran = 0;
    while (ran < frames && !app.quitRequested() &&
           RunOneFrame(app, engine::HeadlessBackend::DefaultFrameSeconds))
        ++ran;
    std::vector<uint8_t> pixels;
    if (!device->ReadScreenPixels(0, 0, o.width, o.height, pixels)) {
        std::fprintf(stderr, "rollpaint: cannot read the frame back\n");
        return 1;
    }
    if (!platform::WritePng(o.screenshot, o.width, o.height, pixels, error)) {
        std::fprintf(stderr, "rollpaint: %s\n", error.c_str());
        return 1;
    }
    engine::Log::Info("[Screenshot] " + o.screenshot + ": " + std::to_string(o.width) + " x " +
                      std::to_string(o.height) + " after " + std::to_string(ran) + " frames on " +
                      context->renderer());
    PrintStateHash();
    app.SetRenderDevice(nullptr);
    return WriteRecording(o) ? 0 : 1;
}

/// The debug menu's "Save replay": a file beside the player's settings, named by the time and
/// the level.
std::string SaveBesideSettings(const std::vector<uint8_t>& file) {
    const std::filesystem::path settings = game::FileSettingsStore::DefaultPath();
    if (settings.empty()) return "Not saved: no home";
    const std::filesystem::path path = settings.parent_path() / SavedReplayName();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        engine::Log::Error("[Replay] cannot write " + path.string());
        return "Not saved";
    }
    LogSavedReplay(path.string(), file.size());
    return "Replay saved";
}

/// Frames per second of the window when the game sets no target frame rate.
constexpr int DefaultFrameRate = 60;

/// --replay with --window: the replay shown in a window at the speed it was played, each frame
/// held until its recorded time (on a virtual clock the fixed step) has passed since the start.
/// The window's own input, focus and size stay out of the game; the closing line is the
/// headless replay's.
int RunReplayWindow(engine::Application& app, const AppOptions& o) {
    std::string error;
    auto window = platform::SdlWindow::Open("Rollpaint replay", replayed->width, replayed->height, error);
    if (!window) {
        std::fprintf(stderr, "rollpaint: %s\n  without a display, replay headless: rollpaint --replay %s\n",
                     error.c_str(), o.replay.c_str());
        return 1;
    }
    auto device = StartDevice();
    if (!device) return 1;
    app.SetRenderDevice(device.get());
    if (!LoadScene(app, o, true)) return 1;
    if (window->audio()) app.SetAudioOutput(window->audio());
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double shown = 0.0; // seconds of the recorded game played so far
    int ran = 0, width = window->drawableWidth(), height = window->drawableHeight();
    float deltaSeconds = 0.0f;
    while (o.frames < 0 || ran < o.frames) {
        PumpReplayWindowEvents(app, width, height);
        if (app.quitRequested() || !player->BeforeFrame(app, deltaSeconds)) break;
        device->SetOutput(0, width, height);
        app.RunFrame(deltaSeconds);
        window->Present();
        ++ran;
        shown += deltaSeconds;
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shown)));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    char line[160];
    std::snprintf(line, sizeof line, "[Replay] %d frames, %.2f s of the recorded game, shown in %.2f s", ran,
                  shown, wall);
    engine::Log::Info(line);
    app.SetAudioOutput(nullptr);
    app.SetRenderDevice(nullptr);
    PrintStateHash();
    return 0;
}

int RunWindowed(engine::Application& app, const AppOptions& o) {
    if (replayed) return RunReplayWindow(app, o);
    std::string error;
    auto window = platform::SdlWindow::Open("Rollpaint", o.width, o.height, error);
    if (!window) {
        std::fprintf(
            stderr,
            "rollpaint: %s\n  without a display, take a screenshot instead: rollpaint --screenshot "
            "out.png [--frames N] [--size WxH]\n  or play headless: rollpaint --headless [--frames N]\n",
            error.c_str());
        return 1;
    }
    auto device = StartDevice();
    if (!device) return 1;
    app.SetRenderDevice(device.get());
    // Played in a window, the player's settings are kept; headless and screenshot runs start
    // from the defaults and keep nothing.
    if (auto path = game::FileSettingsStore::DefaultPath(); !path.empty()) {
        game::PlayerSettings::Current().Attach(std::make_unique<game::FileSettingsStore>(path));
        engine::Log::Info("[Settings] " + path.string());
    }
    // The window's game is always recorded, for the debug menu's "Save replay".
    if (runContentHash == 0) runContentHash = game::ContentHash(engine::Resources::contentRoot());
    if (!LoadScene(app, o, true, true)) return 1;
    if (recorder) recorder->SetSaver(SaveBesideSettings);
    // Edits to the content folder come into the running game.
    game::ContentWatcher watcher(engine::Resources::contentRoot());
    game::ContentReloader reloader(app, o.scene);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int frame = 0; !app.quitRequested() && (o.frames < 0 || frame < o.frames); ++frame) {
        window->PumpEvents(app);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (auto changed = watcher.Poll(dt); !changed.empty())
            if (reloader.Apply(changed) == game::ContentReloader::Outcome::SceneLoaded) {
                // The old scene's bot or tally went with it. (A recording goes on, but its
                // replay plays on the content it started with: it ends otherwise.)
                if (o.autoplay) bot = AutoplayBot::Attach(app.scene(), o.seed.value_or(0));
                if (tally) tally = game::LevelTally::Attach(app.scene());
            }
        device->SetOutput(0, window->drawableWidth(), window->drawableHeight());
        RunOneFrame(app, dt);
        window->Present();
        // Vsync paces most displays; where it does not (no vsync, a virtual display) the rest of
        // the frame is slept away, at the target frame rate or the default one.
        int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : DefaultFrameRate;
        std::this_thread::sleep_until(
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
    }
    app.SetRenderDevice(nullptr);
    if (!o.record.empty()) PrintStateHash();
    return WriteRecording(o) ? 0 : 1;
}
#endif
#endif
/// The run's end: the recorder stops listening while the run's context is still there.
int Finish(int status) {
    recorder.reset();
    return status;
}
} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rollpaint: %s\n%s", error.c_str(), AppOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(AppOptions::Usage(), stdout);
        return 0;
    }
    std::filesystem::path content = options->content.empty() ? ROLLPAINT_CONTENT_DIR : options->content;
    if (options->checkContent)
        return CheckContent(
            options->checkContentDir.empty() ? content : std::filesystem::path(options->checkContentDir));
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "rollpaint: the content folder %s does not exist\n", content.string().c_str());
        return 1;
    }
    // The run's context: the settings below go into it. On the heap, since the browser keeps
    // the game running after main returns.
    auto app = std::make_unique<engine::Application>();
    engine::Resources::SetContentRoot(content);
    runSeed = options->seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!options->record.empty() || !options->replay.empty()) runContentHash = game::ContentHash(content);
    if (!options->replay.empty() && !ReadReplay(*options)) return 1;
    if (replayed) runSeed = replayed->seed;
    engine::Random::InitState(runSeed);

    game::PlayerSettings::Current().SetMutedForRun(options->mute);

    if (options->headless) return Finish(RunHeadless(*app, *options));
#if defined(ROLLPAINT_HAS_WINDOW) && defined(__EMSCRIPTEN__)
    if (!options->screenshot.empty()) {
        std::fprintf(stderr, "rollpaint: the browser build takes no screenshots\n");
        return 2;
    }
    return RunBrowser(std::move(app), *options);
#elif defined(ROLLPAINT_HAS_WINDOW)
    if (!options->screenshot.empty()) return Finish(RunScreenshot(*app, *options));
    return Finish(RunWindowed(*app, *options));
#else
    std::fprintf(stderr, "rollpaint: this build has no window; run with --headless\n");
    return 2;
#endif
}
