#include "game/GameScene.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "perf/FpsView.h"
#include "replay/ReplayRecorder.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include <algorithm>

namespace game {

ROLLPAINT_COMPONENT(GameScene)

void GameScene::DeclareFields(engine::FieldList<GameScene>& f) {
    f.Add("_viewController", &GameScene::_viewController);
    f.Add("_levelModels", &GameScene::_levelModelPaths);
    f.Add("_soundPlayer", &GameScene::_soundPlayer);
    f.Add("_adManager", &GameScene::_adManager);
    f.Add("_hiddenCommand", &GameScene::_hiddenCommand);
}

std::vector<std::string> GameScene::MissingViews(const ViewController& vc) {
    std::vector<std::string> missing;
    auto need = [&missing](const void* p, const char* name) {
        if (!p) missing.push_back(name);
    };
    const GameViews& g = vc.gameViews();
    need(g.camera(), "_gameViews._camera");
    need(g.levelRoot(), "_gameViews._levelRoot");
    need(g.fxRoot(), "_gameViews._fxRoot");
    need(g.player(), "_gameViews._player");
    need(g.failArea(), "_gameViews._failArea");
    need(g.completeFx(), "_gameViews._completeFx");
    need(g.trailFx(), "_gameViews._trailFx");
    const UiViews& u = vc.uiViews();
    need(u.canvasRoot(), "_uiViews._canvasRoot");
    need(u.playerInput(), "_uiViews._playerInput");
    need(u.levelCompleteView(), "_uiViews._levelCompleteView");
    need(vc.templates().splashFxTemplate().get(), "_templates._splashFxTemplate");
    need(vc.templates().humanDieFxTemplate().get(), "_templates._humanDieFxTemplate");
    return missing;
}

std::vector<std::shared_ptr<LevelModel>> GameScene::LoadLevelModels() const {
    // Each entry is loaded on its own, so one missing or of the wrong type leaves only itself
    // out of the list (the loader names the file and why).
    std::vector<std::shared_ptr<LevelModel>> models;
    for (size_t i = 0; i < _levelModelPaths.size(); ++i) {
        const std::string& path = _levelModelPaths[i];
        if (auto model = engine::Resources::Load<LevelModel>(path)) {
            models.push_back(std::move(model));
            continue;
        }
        engine::Log::Error("[GameScene] " + sceneObject().Path() + ": _levelModels[" + std::to_string(i) +
                           "] \"" + path + "\" is not a level model; the game plays on without it");
    }
    return models;
}

void GameScene::Awake() {
    _levelModels = LoadLevelModels();
    if (HiddenCommand* command = _hiddenCommand.get()) command->onMatch = [this] { OpenDebugMenu(); };
    engine::Time::SetTargetFrameRate(TargetFrameRate);
}

void GameScene::OpenDebugMenu() {
    if (!_debugMenu) {
        ViewController* vc = _viewController.get();
        engine::SceneObject* canvasRoot = vc ? vc->uiViews().canvasRoot() : nullptr;
        if (!canvasRoot) {
            engine::Log::Error("[GameScene] " + sceneObject().Path() +
                               ": no UI canvas root to open the debug menu under");
            return;
        }
        auto menuTemplate = engine::Resources::LoadTemplate("Debug/DebugMenu"); // errors are logged
        if (!menuTemplate) return;
        engine::SceneObject* clone = menuTemplate->Instantiate(scene(), &canvasRoot->transform());
        DebugMenu* menu = clone ? clone->GetComponent<DebugMenu>() : nullptr;
        if (!menu) {
            engine::Log::Error("[GameScene] Debug/DebugMenu has no DebugMenu on its root");
            if (clone) scene().Destroy(clone);
            return;
        }
        _debugMenu = menu;
        menu->Initialize(_adManager.get(), MenuHooks());
    }
    _debugMenu->Open();
}

DebugMenuHooks GameScene::MenuHooks() {
    DebugMenuHooks hooks;
    const engine::Ref<GameScene> self(this);
    for (const auto& m : _levelModels) {
        const std::string path = m->templatePath();
        hooks.levelNames.push_back(path.substr(path.rfind('/') + 1));
    }
    hooks.playLevel = [self](int index) {
        if (GameScene* g = self.get()) g->PlayLevel(index);
    };
    hooks.restartLevel = [self] {
        if (GameScene* g = self.get()) g->RestartLevel();
    };
    // The scene's readout, which it ships hidden.
    if (FpsView* fps = scene().FindFirst<FpsView>()) {
        const engine::Ref<FpsView> view(fps);
        hooks.toggleFps = [view] {
            FpsView* v = view.get();
            engine::Text* text = v ? v->text.get() : nullptr;
            if (!text) return false;
            if (text->enabled())
                v->Hide();
            else
                v->Show();
            return text->enabled();
        };
    }
    ViewController* vc = _viewController.get();
    if (engine::Image* image = vc ? vc->uiViews().debugImage() : nullptr) {
        const engine::Ref<engine::Image> shown(image);
        const engine::Ref<ViewController> views(vc);
        hooks.togglePaint = [shown, views] {
            engine::Image* i = shown.get();
            PlayerView* player = views ? views->gameViews().player() : nullptr;
            if (!i || !player) return false;
            engine::SceneObject& o = i->sceneObject();
            o.SetActive(!o.activeSelf());
            if (o.activeSelf()) player->SetupDebugImage(*i);
            return o.activeInHierarchy();
        };
    }
    // A replay is saved where the run's recorder was told to keep it.
    if (ReplayRecorder* recorder = ReplayRecorder::Current(); recorder && recorder->canSave())
        hooks.saveReplay = [](DebugMenuHooks::SaveAnswer answer) {
            if (ReplayRecorder* r = ReplayRecorder::Current())
                r->Save(std::move(answer));
            else if (answer)
                answer("No recording");
        };
    return hooks;
}

void GameScene::Start() {
    // Built here rather than at creation, the loop finds every component of the scene awake
    // when it initialises the views.
    if (Build()) _loop = StartRoutine(CoLoop(_firstLevel));
}

bool GameScene::Build() {
    const std::string where = "[GameScene] " + sceneObject().Path() + ": ";
    ViewController* vc = _viewController.get();
    if (!vc) {
        engine::Log::Error(where + "_viewController is not set; the game cannot start");
        return false;
    }
    // The effects are the only views the presenter can go without: it plays on without them.
    std::string names;
    for (const auto& m : MissingViews(*vc))
        if (m.rfind("_templates.", 0) == 0)
            engine::Log::Warning(where + "no " + m + "; playing without that effect");
        else
            names += (names.empty() ? "" : ", ") + m;
    if (!names.empty()) {
        engine::Log::Error(where + "the view registry lacks " + names + "; the game cannot start");
        return false;
    }
    _rule = std::make_unique<GameRule>();
    _presenter = std::make_unique<Presenter>(*vc, _soundPlayer.get(), RoutineDelegator(*this));
    _cycle = std::make_unique<GameCycle>(*_rule, *_presenter, std::vector<std::shared_ptr<ILevelModel>>{});
    SetCycleModels();
    _cycle->Initialize();
    _initialized = true;
    return true;
}

void GameScene::SetCycleModels() {
    std::vector<std::shared_ptr<ILevelModel>> models;
    for (const auto& m : _levelModels)
        if (m) models.push_back(m);
    _cycle->SetModels(std::move(models));
}

engine::Routine GameScene::CoLoop(int firstLevel) {
    while (true) {
        co_yield _cycle->CoPlay(firstLevel);
        firstLevel = 0;
    }
}

int GameScene::FindLevel(const std::string& level) const {
    const int count = static_cast<int>(_levelModels.size());
    if (!level.empty() && level.find_first_not_of("0123456789") == std::string::npos) {
        const int number = level.size() <= 6 ? std::stoi(level) : 0;
        return number >= 1 && number <= count ? number - 1 : -1;
    }
    auto nameOf = [](const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    for (int i = 0; i < count; ++i) {
        const LevelModel& m = *_levelModels[static_cast<size_t>(i)];
        for (const std::string& path : {m.resourcePath(), m.templatePath()})
            if (level == path || level == nameOf(path)) return i;
    }
    return -1;
}

void GameScene::SetFirstLevel(int index) {
    if (_initialized)
        PlayLevel(index);
    else
        _firstLevel = index;
}

void GameScene::PlayLevel(int index) {
    if (!_initialized || !_cycle || _cycle->levelCount() == 0) return;
    // Only the loop stops: effects and sequences started on the presenter's behalf play out.
    StopRoutine(_loop);
    _presenter->DisposeLevel();
    engine::Log::Info("[GameScene] Playing level " + std::to_string(index + 1) + " of " +
                      std::to_string(_cycle->levelCount()));
    _loop = StartRoutine(CoLoop(index));
}

bool GameScene::ReloadLevels() {
    if (!_initialized) return false;
    auto models = LoadLevelModels();
    if (models.empty()) {
        engine::Log::Error("[GameScene] " + sceneObject().Path() +
                           ": no level of the list loads; the game plays on with the levels it had");
        return false;
    }
    // The same level again where the list still has it, by its model's path.
    int index = levelIndex();
    const std::string current = index >= 0 && index < static_cast<int>(_levelModels.size())
                                    ? _levelModels[static_cast<size_t>(index)]->resourcePath()
                                    : std::string();
    int found = -1;
    for (size_t i = 0; i < models.size() && found < 0; ++i)
        if (models[i]->resourcePath() == current) found = static_cast<int>(i);
    index = found >= 0 ? found : std::min(std::max(index, 0), static_cast<int>(models.size()) - 1);
    StopRoutine(_loop);
    _presenter->DisposeLevel();
    _levelModels = std::move(models);
    SetCycleModels();
    PlayLevel(index);
    return true;
}

void GameScene::FixedUpdate() {
    if (_initialized) _cycle->ManualFixedUpdate();
}

void GameScene::Update() {
    if (_initialized) _cycle->ManualUpdate();
}

void GameScene::LateUpdate() {
    if (_initialized) _cycle->ManualLateUpdate();
}

} // namespace game
