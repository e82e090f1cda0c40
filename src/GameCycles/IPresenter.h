#pragma once
#include "GameCycles/IGameRule.h"
#include "Models/ILevelModel.h"
#include "routines/Routine.h"

#include <functional>

namespace game {

/// Everything level-specific the level loop delegates.
class IPresenter {
public:
    virtual ~IPresenter() = default;
    virtual void Initialize(IGameRule& gameRule) = 0;
    virtual void Dispose() = 0;
    /// Builds the level; calls `onError` when it cannot be built.
    virtual engine::Routine CoSetupLevel(ILevelModel& model, std::function<void()> onError) = 0;
    virtual void DisposeLevel() = 0;
    virtual engine::Routine CoOnStartGame() = 0;
    virtual engine::Routine CoOnStartLevel() = 0;
    virtual engine::Routine CoOnCompleteLevel() = 0;
    virtual engine::Routine CoOnFailLevel() = 0;
    virtual void ManualUpdate(float deltaTime) = 0;
    virtual void ManualFixedUpdate(float fixedDeltaTime) = 0;
    virtual void ManualLateUpdate() = 0;
};

} // namespace game
