#pragma once

namespace game {

/// What the level loop asks of the rule.
class IGameRule {
public:
    virtual ~IGameRule() = default;
    virtual void Initialize() = 0;
    virtual void StartLevel() = 0;
    virtual void CompleteLevel() = 0;
    virtual void FailLevel() = 0;
    virtual bool isPlayingLevel() const = 0;
    virtual bool isCompletedLevel() const = 0;
    virtual bool canPlayNextLevel() const = 0;
    virtual bool isEndGame() const = 0;
};

} // namespace game
