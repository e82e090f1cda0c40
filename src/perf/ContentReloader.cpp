#include "perf/ContentReloader.h"

#include "core/Log.h"
#include "game/GameScene.h"
#include "perf/ContentChecker.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

#include <algorithm>
#include <filesystem>

namespace game {

ContentReloader::ContentReloader(engine::Application& app, std::string scenePath)
    : _app(app), _scenePath(std::move(scenePath)) {}

engine::SceneObject* ContentReloader::panel() const {
    engine::SceneObject* p = _panel.get();
    return p && p->activeInHierarchy() ? p : nullptr;
}

ContentReloader::Outcome ContentReloader::Apply(const std::vector<std::string>& changed) {
    // Only what the loader reads: JSON files and the files they name (sounds, fonts, images).
    std::vector<std::string> files;
    for (const std::string& f : changed) {
        const std::string ext = std::filesystem::path(f).extension().string();
        if (ext == ".json" || ext == ".wav" || ext == ".ttf" || ext == ".png") files.push_back(f);
    }
    if (files.empty()) return Outcome::Nothing;
    const bool sceneChanged = std::find(files.begin(), files.end(), _scenePath + ".json") != files.end();
    engine::Log::Info("[Reload] " + std::to_string(files.size()) + " changed file(s), first " +
                      files.front());

    engine::LogCapture log;
    engine::Resources::ClearCache();
    for (const std::string& f : files) {
        if (f.size() < 5 || f.compare(f.size() - 5, 5, ".json") != 0) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(engine::Resources::contentRoot() / f, ec)) continue; // removed
        const std::string path = f.substr(0, f.size() - 5);
        auto text = engine::Resources::ReadText(f);
        if (!text) continue;
        if (ContentChecker::IsAssetText(*text))
            engine::Resources::LoadAsset(path);
        else
            engine::Resources::LoadTemplate(path);
    }
    _errors = log.Messages(engine::LogLevel::Error);
    if (!_errors.empty()) {
        engine::Log::Error("[Reload] The edit does not load; the game plays on with what it had");
        ShowErrors();
        return Outcome::Refused;
    }

    engine::Scene& scene = _app.scene();
    GameScene* game = scene.FindFirst<GameScene>();
    const int level = game ? game->levelIndex() : -1;
    Outcome outcome = Outcome::LevelSetUp;
    if (sceneChanged || !game) {
        if (!_app.LoadScene(_scenePath)) {
            _errors = log.Messages(engine::LogLevel::Error);
            ShowErrors();
            return Outcome::Refused;
        }
        if (GameScene* fresh = _app.scene().FindFirst<GameScene>(); fresh && level >= 0)
            fresh->SetFirstLevel(level);
        outcome = Outcome::SceneLoaded;
    } else if (!game->ReloadLevels()) {
        outcome = Outcome::Refused;
    }
    // A level the presenter refuses (no goal, an unreachable one) is an error of the edit too.
    _errors = log.Messages(engine::LogLevel::Error);
    if (!_errors.empty()) {
        ShowErrors();
        return outcome == Outcome::SceneLoaded ? outcome : Outcome::Refused;
    }
    HideErrors();
    engine::Log::Info(outcome == Outcome::SceneLoaded ? "[Reload] The scene was loaded again"
                                                      : "[Reload] The level was set up again");
    return outcome;
}

void ContentReloader::ShowErrors() {
    if (!_panel) {
        engine::Scene& scene = _app.scene();
        // The game's UI canvas, or a demo scene's first one.
        engine::SceneObject* parent = nullptr;
        if (GameScene* game = scene.FindFirst<GameScene>())
            if (ViewController* vc = game->viewController()) parent = vc->uiViews().canvasRoot();
        if (!parent)
            if (engine::Canvas* canvas = scene.FindFirst<engine::Canvas>()) parent = &canvas->sceneObject();
        if (!parent) return; // the log has them
        auto panelTemplate = engine::Resources::LoadTemplate("Debug/ContentErrors");
        engine::SceneObject* clone =
            panelTemplate ? panelTemplate->Instantiate(scene, &parent->transform()) : nullptr;
        engine::Text* text = clone ? clone->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (!text) {
            if (clone) scene.Destroy(clone);
            return;
        }
        _panel = clone;
        _panelText = text;
    }
    std::string lines = "Content error: the game plays on with what it had";
    for (const std::string& e : _errors)
        lines += "\n" + e;
    if (engine::Text* t = _panelText.get()) t->SetText(lines);
    _panel->SetActive(true);
}

void ContentReloader::HideErrors() {
    if (engine::SceneObject* p = _panel.get()) p->SetActive(false);
}

} // namespace game
