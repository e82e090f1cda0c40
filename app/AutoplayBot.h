#pragma once
// Plays the game as a finger would: it presses on the screen and drags through the engine's
// input, steering the ball toward the nearest person ahead and otherwise toward the goal, a
// little faster than cruising; afloat in a pool, it steers onto the ramp out of it. Now and then, as drawn
// from its own seeded generator, it lets a level slip by steering off the course, so a long run wins most
// levels and loses some.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "game/GameScene.h"

#include <cstdint>
#include <vector>

namespace engine {
class Scene;
}

class AutoplayBot : public engine::Component {
public:
    /// Chance per level that the bot steers off the course.
    static constexpr uint32_t CarelessPercent = 15;

    /// Adds a bot to the scene's root objects; null (with an error) when the scene has no game.
    static AutoplayBot* Attach(engine::Scene& scene, uint64_t seed);

    int won() const { return _won; }
    int lost() const { return _lost; }
    /// A hash of the game's state: the ball, the current level's people, the paint and the
    /// results so far.
    uint64_t StateHash() const;

    void Update() override;

private:
    /// Where a ramp out of a pool lies: across (x) and along the course (z).
    struct Ramp {
        float x0, x1, z1;
    };

    uint32_t Next();
    void FindRamps(game::LevelView& level);
    void Press(engine::Vec2 at);
    void Release();

    engine::Ref<game::GameScene> _game;
    uint64_t _rng = 0;
    bool _wasPlaying = false;
    bool _careless = false;
    bool _down = false;
    engine::Vec2 _finger;
    std::vector<Ramp> _ramps;
    int _won = 0;
    int _lost = 0;
};
