#include "LevelWatcher.h"

#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Time.h"

#include <cstdio>

#include <string>

LevelWatcher::LevelWatcher(engine::Scene& scene) : _game(scene.FindFirst<game::GameScene>()) {}

void LevelWatcher::Observe() {
    const game::GameScene* gameScene = _game.get();
    if (!gameScene || !gameScene->initialized()) return;
    if (!_listed) {
        std::string names;
        for (const auto& model : gameScene->levelModels())
            if (model) names += (names.empty() ? "" : ", ") + model->templateName();
        engine::Log::Info("[LevelWatcher] Level list: " + names);
        _listed = true;
    }
    const bool playing = gameScene->rule()->isPlayingLevel();
    if (playing && !_playing) {
        ++_started;
        const game::LevelView* level = gameScene->presenter()->level();
        engine::Log::Info("[LevelWatcher] Level " + std::to_string(_started) + ": " +
                          (level ? level->sceneObject().name() : std::string("(none)")));
        _startTime = engine::Time::time();
    } else if (!playing && _playing) {
        ++_ended;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f",
                      static_cast<double>(engine::Time::time() - _startTime));
        engine::Log::Info("[LevelWatcher] Level " + std::to_string(_started) + " ended after " + seconds +
                          " s of game time");
    }
    _playing = playing;
}
