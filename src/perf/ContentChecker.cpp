#include "perf/ContentChecker.h"

#include "core/Log.h"
#include "core/Random.h"
#include "game/GameScene.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <algorithm>
#include <system_error>

namespace game {

namespace {

/// Adds the capture's errors not seen before.
void TakeCheckErrors(engine::LogCapture& log, ContentChecker::Report& report) {
    for (const std::string& line : log.Messages(engine::LogLevel::Error))
        if (std::find(report.errors.begin(), report.errors.end(), line) == report.errors.end())
            report.errors.push_back(line);
    log.Clear();
}

/// A fresh context on `root`, with the same random draws on every run.
struct CheckRun {
    explicit CheckRun(const std::filesystem::path& root) {
        engine::Resources::SetContentRoot(root);
        engine::Random::InitState(1);
    }
    engine::Application app;
};

} // namespace

bool ContentChecker::IsAssetText(const std::string& json) {
    // A scan of the top-level object's keys, strings skipped: the loader's own test, without a
    // parse.
    int depth = 0;
    bool key = true; // the next string at depth 1 is a key
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            if (depth == 1 && key && json.compare(i, end - i + 1, "\"asset\"") == 0) return true;
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            key = c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (depth == 1 && c == ':') {
            key = false;
        } else if (depth == 1 && c == ',') {
            key = true;
        }
    }
    return false;
}

ContentChecker::Report ContentChecker::Check(const std::filesystem::path& root) {
    Report report;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        report.errors.push_back("[Content] " + root.string() + ": is not a content folder");
        return report;
    }
    // Every JSON file, by resource path, in a fixed order.
    std::vector<std::string> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::string relative = std::filesystem::relative(it->path(), root, ec).generic_string();
        if (ec) continue;
        paths.push_back(relative.substr(0, relative.size() - 5));
    }
    std::sort(paths.begin(), paths.end());

    engine::LogCapture log;
    std::vector<std::string> scenes;
    {
        CheckRun run(root);
        for (const std::string& path : paths) {
            ++report.files;
            auto text = engine::Resources::ReadText(path + ".json");
            if (text && IsAssetText(*text))
                engine::Resources::LoadAsset(path);
            else if (text && engine::Resources::LoadTemplate(path) &&
                     (path == "Scene" || path.rfind("Demos/", 0) == 0))
                scenes.push_back(path);
            TakeCheckErrors(log, report);
        }
    }
    for (const std::string& scene : scenes) {
        CheckRun run(root);
        ++report.scenes;
        if (run.app.LoadScene(scene)) {
            engine::HeadlessBackend::Run(run.app, StepFrames);
            // Each level of the list once, from its start.
            if (GameScene* game = run.app.scene().FindFirst<GameScene>()) {
                const int count = static_cast<int>(game->levelModels().size());
                for (int i = 0; i < count && game->initialized(); ++i) {
                    ++report.levels;
                    game->PlayLevel(i);
                    engine::HeadlessBackend::Run(run.app, StepFrames);
                }
            }
        }
        TakeCheckErrors(log, report);
    }
    return report;
}

} // namespace game
