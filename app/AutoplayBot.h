#pragma once
// Plays the game as a finger would: it presses on the screen and drags through the engine's
// input, a little faster than cruising, steering like a careful player. At each level's start it
// reads the course from the level's colliders (its decks, strips and lanes, the ramps out of the
// pools, the walls on the decks) into slices across the course; in play it takes the line that
// stays on the course furthest ahead, in the middle of the way, and goes after a person only
// where that line is safe. Afloat, it steers onto the ramp out of the water. Now and then, as
// drawn from its own seeded generator, it lets a level slip by steering off the course, so a
// long run wins most levels and loses some.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "game/GameScene.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Scene;
}

class AutoplayBot : public engine::Component {
public:
    /// Chance per level that the bot steers off the course.
    static constexpr uint32_t CarelessPercent = 12;

    /// Adds a bot to the scene's root objects; null (with an error) when the scene has no game.
    static AutoplayBot* Attach(engine::Scene& scene, uint64_t seed);

    int won() const { return _won; }
    int lost() const { return _lost; }
    /// A hash of the game's state: the ball, the current level's people, the paint's strokes and
    /// the results so far.
    uint64_t StateHash() const;

    void Update() override;

private:
    /// Where a ramp out of a pool lies: across (x) and along the course (z), with the water
    /// before it from z0.
    struct Ramp {
        float x0, x1, z0, z1;
    };
    /// A stretch across the course where the ball can roll.
    struct Span {
        float x0, x1;
    };
    static constexpr int MaxSpans = 6;
    /// Lines the bot weighs in a frame at most once each (more are weighed again).
    static constexpr size_t MaxCandidates = 64;
    /// The course across at one point along it: where the ball can be.
    struct Slice {
        std::array<Span, MaxSpans> spans;
        int count = 0;
    };

    uint32_t Next();
    void ReadCourse(game::LevelView& level);
    /// How far along the course from z the ball stays on it, heading from x toward target and
    /// then keeping target, up to `ahead`; `room` is the least clearance to an edge on the way.
    float SafeRun(float x, float z, float target, float ahead, float& room) const;
    float TargetX(engine::Vec3 ball, const game::LevelView& level) const;
    const Slice& SliceAt(float z) const;
    void Press(engine::Vec2 at);
    void Release();

    engine::Ref<game::GameScene> _game;
    uint64_t _rng = 0;
    bool _wasPlaying = false;
    bool _careless = false;
    bool _down = false;
    engine::Vec2 _finger;
    std::vector<Ramp> _ramps;
    std::vector<Slice> _slices;
    float _sliceStart = 0.0f;
    float _courseMinX = 0.0f;
    float _courseMaxX = 0.0f;
    int _won = 0;
    int _lost = 0;
};
