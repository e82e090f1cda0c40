#pragma once
// Watches the game's rule between headless frames: counts the levels that have ended, won or
// lost, so a run can stop after a number of levels, and logs the level list once and each
// level's name as it starts and its game time as it ends, so the log tells which level each block
// of lines belongs to and how long each took.
#include "core/Ref.h"
#include "game/GameScene.h"

namespace engine {
class Scene;
}

class LevelWatcher {
public:
    /// Watches the scene's game; with no game in the scene nothing ever starts or ends.
    explicit LevelWatcher(engine::Scene& scene);

    /// Call after every frame.
    void Observe();
    /// The levels that have ended so far, won or lost.
    int ended() const { return _ended; }

private:
    engine::Ref<game::GameScene> _game;
    bool _listed = false;
    bool _playing = false;
    int _started = 0;
    int _ended = 0;
    float _startTime = 0.0f;
};
