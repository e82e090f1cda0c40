#pragma once
#include "GameCycles/IGameRule.h"

namespace game {

/// Records whether a level is being played, was won or lost, and whether the loop may move on.
class GameRule : public IGameRule {
public:
    void Initialize() override;
    void StartLevel() override;
    void CompleteLevel() override;
    void FailLevel() override;
    bool isPlayingLevel() const override { return _playing; }
    bool isCompletedLevel() const override { return _completed; }
    bool canPlayNextLevel() const override { return _canPlayNextLevel; }
    /// The loop never ends.
    bool isEndGame() const override { return false; }
    /// The last level ended with the goal.
    bool winningStreak() const { return _winningStreak; }

private:
    bool _playing = false;
    bool _completed = false;
    bool _canPlayNextLevel = false;
    bool _winningStreak = false;
};

} // namespace game
