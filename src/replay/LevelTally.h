#pragma once
// Counts the levels won and lost as the game plays them, from its update, the way the autoplay
// bot counts: a level ends when its play stops after it had started running. A run without the
// bot (played in the window, or replayed) closes with the same line as the bot's from this.
#include "core/Component.h"
#include "core/Ref.h"
#include "game/GameScene.h"

#include <cstdint>

namespace game {

class LevelTally : public engine::Component {
public:
    /// Adds a tally to the scene's root objects; null (with an error) when the scene has no game.
    static LevelTally* Attach(engine::Scene& scene);

    int won() const { return _won; }
    int lost() const { return _lost; }
    uint64_t StateHash() const;

    void Update() override;

protected:
    /// Finds the scene's game; false (with an error) when it has none.
    bool Watch(engine::Scene& scene);

private:
    engine::Ref<GameScene> _game;
    bool _wasPlaying = false;
    int _won = 0;
    int _lost = 0;
};

} // namespace game
