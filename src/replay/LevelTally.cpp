#include "LevelTally.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "replay/GameStateHash.h"

namespace game {

LevelTally* LevelTally::Attach(engine::Scene& scene) {
    if (!scene.FindFirst<GameScene>()) {
        engine::Log::Error("[Replay] The scene has no GameScene to play");
        return nullptr;
    }
    auto* tally = scene.CreateObject("LevelTally")->AddComponent<LevelTally>();
    tally->Watch(scene);
    return tally;
}

bool LevelTally::Watch(engine::Scene& scene) {
    GameScene* gameScene = scene.FindFirst<GameScene>();
    if (!gameScene) {
        engine::Log::Error("[Replay] The scene has no GameScene to play");
        return false;
    }
    _game = gameScene;
    return true;
}

void LevelTally::Update() {
    GameScene* gameScene = _game.get();
    if (!gameScene || !gameScene->initialized()) return;
    const GameRule& rule = *gameScene->rule();
    const bool playing = rule.isPlayingLevel() && gameScene->presenter()->readyRun();
    if (_wasPlaying && !rule.isPlayingLevel()) {
        if (rule.isCompletedLevel())
            ++_won;
        else
            ++_lost;
    }
    _wasPlaying = playing;
}

uint64_t LevelTally::StateHash() const {
    return GameStateHash(_game.get(), _won, _lost);
}

} // namespace game
