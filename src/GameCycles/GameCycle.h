#pragma once
// The endless level loop: set up, start, play while the rule says playing, complete or fail,
// move on when the rule allows it, dispose; for as long as the game runs. A list with no level
// that can be set up is reported once and then tried again a pass every RetryInterval.
#include "GameCycles/IGameRule.h"
#include "GameCycles/IPresenter.h"
#include "Models/ILevelModel.h"

#include <memory>
#include <vector>

namespace game {

class GameCycle {
public:
    /// Seconds of game time between passes over a list none of whose levels could be set up.
    static constexpr float RetryInterval = 5.0f;

    GameCycle(IGameRule& gameRule, IPresenter& presenter, std::vector<std::shared_ptr<ILevelModel>> models);

    void Initialize();
    void ManualUpdate();
    void ManualFixedUpdate();
    void ManualLateUpdate();
    /// The level-loop routine, from level `firstLevel` of the list (wrapped into it). Must not
    /// outlive this cycle.
    engine::Routine CoPlay(int firstLevel = 0);

    /// The index of the level being set up or played (the next one between levels).
    int levelIndex() const { return _levelIdx; }
    int levelCount() const { return static_cast<int>(_models.size()); }
    /// A new list for the next CoPlay (the running one must have been stopped).
    void SetModels(std::vector<std::shared_ptr<ILevelModel>> models) { _models = std::move(models); }

private:
    IGameRule& _gameRule;
    IPresenter& _presenter;
    std::vector<std::shared_ptr<ILevelModel>> _models;
    int _levelIdx = 0;
    bool _initialized = false;
};

} // namespace game
