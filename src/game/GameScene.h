#pragma once
// The scene entry and composition root of the game flow: builds the rule, the presenter and
// the level loop over the scene's level list, runs the loop for as long as the scene exists
// and forwards the engine's frame, physics-step and late-frame hooks to it.
#include "GameCycles/GameCycle.h"
#include "ads/AdManager.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "game/GameRule.h"
#include "game/LevelModel.h"
#include "game/Presenter.h"
#include "game/SoundPlayer.h"
#include "game/ViewController.h"
#include "perf/DebugMenu.h"
#include "perf/HiddenCommand.h"
#include "resources/FieldList.h"
#include "routines/RoutineHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class GameScene : public engine::Component {
public:
    static constexpr int TargetFrameRate = 60;

    /// True once the level loop has been built and initialised; the hooks do nothing before.
    bool initialized() const { return _initialized; }
    const GameRule* rule() const { return _rule.get(); }
    ViewController* viewController() const { return _viewController.get(); }
    const Presenter* presenter() const { return _presenter.get(); }
    /// The level list's entries that loaded as level models, in order (filled in Awake).
    const std::vector<std::shared_ptr<LevelModel>>& levelModels() const { return _levelModels; }
    /// The makers' debug menu, cloned on the hidden command's first match; null before.
    DebugMenu* debugMenu() const { return _debugMenu.get(); }

    /// The names of the registry references the presenter needs that the scene left unset.
    static std::vector<std::string> MissingViews(const ViewController& vc);

    /// The index in levelModels() of a level given by its 1-based number ("3"), its name
    /// ("Level03", the model's or the level template's) or its resource path; -1 if none.
    int FindLevel(const std::string& level) const;
    /// The level the loop starts at (before Start; afterwards it plays that level at once).
    void SetFirstLevel(int index);
    /// Leaves the level being played (no win, no loss) and sets level `index` up as a new
    /// level start, the ball thrown again. Does nothing before the loop runs.
    void PlayLevel(int index);
    void RestartLevel() { PlayLevel(levelIndex()); }
    /// The level being set up or played; -1 before the loop runs.
    int levelIndex() const { return _cycle ? _cycle->levelIndex() : -1; }
    /// Loads the level list's models again (the caller drops the cached content first) and
    /// sets the level being played up again from the files; with no level left, keeps the old
    /// list. True when a level was set up again.
    bool ReloadLevels();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

    static void DeclareFields(engine::FieldList<GameScene>& f);

private:
    /// Builds the rule, the presenter and the loop; false, with the reason logged, if the
    /// scene lacks what the game needs.
    bool Build();
    engine::Routine CoLoop(int firstLevel);
    /// The list's entries that load as level models (the failures logged).
    std::vector<std::shared_ptr<LevelModel>> LoadLevelModels() const;
    void SetCycleModels();
    /// The hidden command's match: clones the debug menu once, then opens it on every match.
    void OpenDebugMenu();
    /// What the debug menu's game buttons do in this scene.
    DebugMenuHooks MenuHooks();

    engine::Ref<ViewController> _viewController;
    /// The level list as written: resource paths of level models.
    std::vector<std::string> _levelModelPaths;
    /// The entries that loaded, in the list's order.
    std::vector<std::shared_ptr<LevelModel>> _levelModels;
    engine::Ref<SoundPlayer> _soundPlayer;
    engine::Ref<AdManager> _adManager;
    engine::Ref<HiddenCommand> _hiddenCommand;
    bool _initialized = false;
    std::unique_ptr<GameRule> _rule;
    std::unique_ptr<Presenter> _presenter;
    std::unique_ptr<GameCycle> _cycle;
    engine::Ref<DebugMenu> _debugMenu;
    engine::RoutineHandle _loop;
    int _firstLevel = 0;
};

} // namespace game
