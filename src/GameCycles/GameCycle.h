#pragma once
// The endless level loop: set up, start, play while the rule says playing, complete or fail,
// move on when the rule allows it, dispose; for as long as the game runs.
#include "GameCycles/IGameRule.h"
#include "GameCycles/IPresenter.h"
#include "Models/ILevelModel.h"

#include <memory>
#include <vector>

namespace game {

class GameCycle {
public:
    GameCycle(IGameRule& gameRule, IPresenter& presenter, std::vector<std::shared_ptr<ILevelModel>> models);

    void Initialize();
    void ManualUpdate();
    void ManualFixedUpdate();
    void ManualLateUpdate();
    /// The level-loop routine. Must not outlive this cycle.
    engine::Routine CoPlay();

private:
    IGameRule& _gameRule;
    IPresenter& _presenter;
    const std::vector<std::shared_ptr<ILevelModel>> _models;
    bool _initialized = false;
};

} // namespace game
