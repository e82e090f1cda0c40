#include "game/GameScene.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"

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

void GameScene::Awake() {
    // Each entry is loaded on its own, so one missing or of the wrong type leaves only itself
    // out of the list (the loader names the file and why).
    _levelModels.clear();
    for (size_t i = 0; i < _levelModelPaths.size(); ++i) {
        const std::string& path = _levelModelPaths[i];
        if (auto model = engine::Resources::Load<LevelModel>(path)) {
            _levelModels.push_back(std::move(model));
            continue;
        }
        engine::Log::Error("[GameScene] " + sceneObject().Path() + ": _levelModels[" + std::to_string(i) +
                           "] \"" + path + "\" is not a level model; the game plays on without it");
    }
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
        menu->Initialize(_adManager.get());
    }
    _debugMenu->Open();
}

void GameScene::Start() {
    // A routine's first step runs at once; started here rather than at creation, it finds every
    // component of the scene awake when it initialises the views.
    StartRoutine(CoMain());
}

engine::Routine GameScene::CoMain() {
    const std::string where = "[GameScene] " + sceneObject().Path() + ": ";
    ViewController* vc = _viewController.get();
    if (!vc) {
        engine::Log::Error(where + "_viewController is not set; the game cannot start");
        co_return;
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
        co_return;
    }
    _rule = std::make_unique<GameRule>();
    _presenter = std::make_unique<Presenter>(*vc, _soundPlayer.get(), RoutineDelegator(*this));
    std::vector<std::shared_ptr<ILevelModel>> models;
    for (const auto& m : _levelModels)
        if (m) models.push_back(m);
    _cycle = std::make_unique<GameCycle>(*_rule, *_presenter, std::move(models));
    _cycle->Initialize();
    _initialized = true;
    while (true)
        co_yield _cycle->CoPlay();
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
