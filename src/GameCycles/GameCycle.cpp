#include "GameCycles/GameCycle.h"

#include "core/Log.h"
#include "core/Time.h"

#include <string>

namespace game {

GameCycle::GameCycle(IGameRule& gameRule, IPresenter& presenter,
                     std::vector<std::shared_ptr<ILevelModel>> models)
    : _gameRule(gameRule), _presenter(presenter), _models(std::move(models)) {}

void GameCycle::Initialize() {
    _gameRule.Initialize();
    _presenter.Initialize(_gameRule);
    _initialized = true;
}

void GameCycle::ManualUpdate() {
    if (_initialized) _presenter.ManualUpdate(engine::Time::deltaTime());
}

void GameCycle::ManualFixedUpdate() {
    if (_initialized) _presenter.ManualFixedUpdate(engine::Time::fixedDeltaTime());
}

void GameCycle::ManualLateUpdate() {
    if (_initialized) _presenter.ManualLateUpdate();
}

engine::Routine GameCycle::CoPlay(int firstLevel) {
    co_yield _presenter.CoOnStartGame();

    const int levelCount = static_cast<int>(_models.size());
    _levelIdx = levelCount > 0 ? ((firstLevel % levelCount) + levelCount) % levelCount : 0;
    if (levelCount == 0) {
        // Nothing to play: idle rather than divide by zero when the index advances.
        engine::Log::Error("[GameCycle] The level list is empty; nothing to play");
        while (true)
            co_yield nullptr;
    }
    auto advance = [this, levelCount] { _levelIdx = (_levelIdx + 1) % levelCount; };

    // Set-ups failed in a row: a whole pass of them means no level of the list can be played.
    int failedInARow = 0;
    while (true) {
        bool setupError = false;
        co_yield _presenter.CoSetupLevel(*_models[static_cast<size_t>(_levelIdx)],
                                         [&setupError] { setupError = true; });
        if (setupError) {
            _presenter.DisposeLevel();
            advance();
            ++failedInARow;
            if (failedInARow == levelCount)
                engine::Log::Error("[GameCycle] No level of the list can be played; trying again every " +
                                   std::to_string(static_cast<int>(RetryInterval)) + " s");
            if (failedInARow % levelCount == 0) {
                // Each further pass waits, so a list that cannot be played costs next to nothing.
                co_yield engine::WaitForSeconds{RetryInterval};
                continue;
            }
            // A failed setup can finish within one step: wait a frame so that a list with no
            // playable level keeps the game responsive instead of spinning inside one frame.
            co_yield nullptr;
            continue;
        }
        failedInARow = 0;

        _gameRule.StartLevel();
        co_yield _presenter.CoOnStartLevel();

        while (_gameRule.isPlayingLevel())
            co_yield nullptr;

        if (_gameRule.isCompletedLevel())
            co_yield _presenter.CoOnCompleteLevel();
        else
            co_yield _presenter.CoOnFailLevel();

        if (_gameRule.canPlayNextLevel()) advance();
        _presenter.DisposeLevel();

        if (_gameRule.isEndGame()) {
            _presenter.Dispose();
            co_return;
        }
    }
}

} // namespace game
