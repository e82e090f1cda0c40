#include "AutoplayBot.h"

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "core/Transform.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "replay/GameStateHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int FingerId = 0;
/// How far ahead along the course the bot looks for people.
constexpr float LookAhead = 28.0f;
/// How far ahead the bot checks that its line stays on the course.
constexpr float LineAhead = 16.0f;
/// The spacing of the slices the bot reads the course into.
constexpr float SliceStep = 0.5f;
/// Clearance the bot keeps between the ball's centre and an edge: its radius and a little.
constexpr float EdgeMargin = 0.65f;
/// Course along per unit of sideways travel while the bot changes line (forward about 12 units
/// a second, sideways about 6).
constexpr float AlongPerAcross = 2.0f;
/// Decks, strips and lanes have their top at y = 0: floors lower than this are not the deck.
constexpr float DeckTopBelow = -0.6f;
/// Normalised forward drag per frame: about a quarter above cruising speed.
constexpr float ForwardDrag = 0.006f;
/// Sideways offset the careless bot steers to: beyond the course's edge, where the fail area is.
constexpr float CarelessOffset = 12.0f;
/// Below this height the ball is in the water, not on a deck or a lane.
constexpr float AfloatBelow = -6.0f;
/// How far inside a ramp's edges the bot steers a ball afloat.
constexpr float RampMargin = 0.8f;

bool Alive(const game::HumanView& h) {
    return h.state() != game::HumanView::State::Die && h.state() != game::HumanView::State::Died;
}

} // namespace

AutoplayBot* AutoplayBot::Attach(engine::Scene& scene, uint64_t seed) {
    game::GameScene* gameScene = scene.FindFirst<game::GameScene>();
    if (!gameScene) {
        engine::Log::Error("[Autoplay] The scene has no GameScene to play");
        return nullptr;
    }
    auto* bot = scene.CreateObject("AutoplayBot")->AddComponent<AutoplayBot>();
    bot->_game = gameScene;
    bot->_rng = seed ^ 0x9E3779B97F4A7C15ull;
    return bot;
}

uint32_t AutoplayBot::Next() {
    // splitmix64: the bot's own sequence, so it never shifts the game's random draws.
    uint64_t z = (_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

void AutoplayBot::Press(engine::Vec2 at) {
    _finger = at;
    engine::Input::BeginTouch(FingerId, at);
    _down = true;
}

void AutoplayBot::Release() {
    if (_down) engine::Input::EndTouch(FingerId);
    _down = false;
}

void AutoplayBot::Update() {
    game::GameScene* gameScene = _game.get();
    if (!gameScene || !gameScene->initialized()) return;
    const game::GameRule& rule = *gameScene->rule();
    const game::Presenter& presenter = *gameScene->presenter();
    const game::ViewController& vc = *gameScene->viewController();

    const bool playing = rule.isPlayingLevel() && presenter.readyRun();
    if (_wasPlaying && !rule.isPlayingLevel()) {
        if (rule.isCompletedLevel())
            ++_won;
        else
            ++_lost;
        engine::Log::Info(std::string("[Autoplay] Level ") + (rule.isCompletedLevel() ? "won" : "lost") +
                          " (won " + std::to_string(_won) + ", lost " + std::to_string(_lost) + ")");
    }
    game::LevelView* level = presenter.level();
    if (playing && !_wasPlaying) {
        _careless = Next() % 100 < CarelessPercent;
        if (level) ReadCourse(*level);
    }
    _wasPlaying = playing;
    if (!playing || !level) {
        Release();
        return;
    }

    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (!_down) {
        // A new press, low in the middle of the screen; the drags begin from the next frame.
        Press({w * 0.5f, h * 0.2f});
        return;
    }

    game::PlayerView& player = *vc.gameViews().player();
    const engine::Vec3 ball = player.transform().position();
    const engine::Vec3 v = player.body() ? player.body()->velocity() : engine::Vec3::Zero();

    float targetX = TargetX(ball, *level);
    if (ball.y < AfloatBelow) {
        // The ramp out of this pool: the first one whose top lies ahead.
        const Ramp* ramp = nullptr;
        for (const Ramp& r : _ramps)
            if (r.z1 > ball.z && (!ramp || r.z1 < ramp->z1)) ramp = &r;
        if (ramp) targetX = engine::Mathf::Clamp(ball.x, ramp->x0 + RampMargin, ramp->x1 - RampMargin);
    }
    if (_careless && ball.z > 15.0f)
        targetX = ball.x < 0.5f * (_courseMinX + _courseMaxX) ? _courseMinX - CarelessOffset
                                                              : _courseMaxX + CarelessOffset;

    // The sideways drag that brings the ball's sideways speed halfway to one that closes the
    // gap in half a second, from the ball's steering law (drag 20 per unit of speed, 6000 per
    // unit of normalised drag, one 0.02 s step).
    const float desired = engine::Mathf::Clamp((targetX - ball.x) * 2.0f, -9.0f, 9.0f);
    const float dxn = 0.5f * ((desired - v.x) / 0.02f + 20.0f * v.x) / 6000.0f;
    const engine::Rect rect = vc.uiViews().playerInput()->rect();
    engine::Vec2 next = _finger + engine::Vec2{dxn * rect.width * 0.5f, ForwardDrag * rect.height * 0.5f};
    if (next.x < w * 0.05f || next.x > w * 0.95f || next.y > h * 0.9f) {
        // Out of room: lift the finger and press again in the middle next frame.
        Release();
        return;
    }
    _finger = next;
    engine::Input::MoveTouch(FingerId, _finger);
}

void AutoplayBot::ReadCourse(game::LevelView& level) {
    // Once per level: the deck-level floors, the ramps with the water before them, and the
    // walls standing on the decks, read into slices across the course.
    _ramps.clear();
    _slices.clear();
    _courseMinX = _courseMaxX = 0.0f;
    std::vector<engine::Bounds> floors, walls, pools;
    for (engine::Collider* c : level.GetComponentsInChildren<engine::Collider>()) {
        const engine::SceneObject& object = c->sceneObject();
        const engine::Bounds b = c->bounds();
        if (c->isTrigger()) {
            if (object.tag() == "Water") pools.push_back(b);
        } else if (object.name() == "Ramp") {
            _ramps.push_back({b.min().x, b.max().x, b.min().z, b.max().z});
        } else if (object.tag() == "Floor" && b.max().y > DeckTopBelow) {
            floors.push_back(b);
        } else if (object.name().rfind("Deflector", 0) == 0) {
            walls.push_back(b);
        }
    }
    // Afloat, the ball can reach a ramp from anywhere in the water before it.
    for (Ramp& r : _ramps)
        for (const engine::Bounds& p : pools)
            if (p.min().z <= r.z0 && r.z0 <= p.max().z) r.z0 = std::min(r.z0, p.min().z + 2.0f);
    if (floors.empty()) return;
    float z0 = floors.front().min().z, z1 = floors.front().max().z;
    _courseMinX = floors.front().min().x;
    _courseMaxX = floors.front().max().x;
    for (const engine::Bounds& b : floors) {
        z0 = std::min(z0, b.min().z);
        z1 = std::max(z1, b.max().z);
        _courseMinX = std::min(_courseMinX, b.min().x);
        _courseMaxX = std::max(_courseMaxX, b.max().x);
    }
    _sliceStart = z0;
    const int count = static_cast<int>((z1 - z0) / SliceStep) + 1;
    _slices.resize(static_cast<size_t>(count));
    std::vector<Span> raw;
    for (int i = 0; i < count; ++i) {
        const float z = z0 + static_cast<float>(i) * SliceStep;
        raw.clear();
        for (const engine::Bounds& b : floors)
            if (b.min().z <= z && z <= b.max().z) raw.push_back({b.min().x, b.max().x});
        for (const Ramp& r : _ramps)
            if (r.z0 <= z && z <= r.z1) raw.push_back({r.x0, r.x1});
        std::sort(raw.begin(), raw.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        // Merged where they touch, then cut where a wall stands.
        std::vector<Span> merged;
        for (const Span& s : raw)
            if (!merged.empty() && s.x0 <= merged.back().x1 + 0.05f)
                merged.back().x1 = std::max(merged.back().x1, s.x1);
            else
                merged.push_back(s);
        for (const engine::Bounds& w : walls) {
            if (z < w.min().z - EdgeMargin || z > w.max().z + EdgeMargin) continue;
            std::vector<Span> cut;
            for (const Span& s : merged) {
                if (s.x0 < w.min().x) cut.push_back({s.x0, std::min(s.x1, w.min().x)});
                if (s.x1 > w.max().x) cut.push_back({std::max(s.x0, w.max().x), s.x1});
            }
            merged.swap(cut);
        }
        Slice& slice = _slices[static_cast<size_t>(i)];
        slice.count = 0;
        for (const Span& s : merged)
            if (slice.count < MaxSpans) slice.spans[static_cast<size_t>(slice.count++)] = s;
    }
}

const AutoplayBot::Slice& AutoplayBot::SliceAt(float z) const {
    const float at = (z - _sliceStart) / SliceStep + 0.5f;
    const int last = static_cast<int>(_slices.size()) - 1;
    const int i = std::clamp(static_cast<int>(std::floor(at)), 0, last);
    return _slices[static_cast<size_t>(i)];
}

float AutoplayBot::SafeRun(float x, float z, float target, float ahead, float& room) const {
    room = 2.0f;
    const float travel = std::fabs(target - x) * AlongPerAcross;
    for (float d = 0.0f; d <= ahead; d += SliceStep) {
        const float t = travel > 0.0f ? engine::Mathf::Clamp01(d / travel) : 1.0f;
        const float at = x + (target - x) * t;
        const Slice& slice = SliceAt(z + d);
        float best = -1.0f;
        for (int k = 0; k < slice.count; ++k) {
            const Span& s = slice.spans[static_cast<size_t>(k)];
            best = std::max(best, std::min(at - s.x0, s.x1 - at));
        }
        if (best < EdgeMargin) return d;
        room = std::min(room, best);
    }
    return ahead;
}

float AutoplayBot::TargetX(engine::Vec3 ball, const game::LevelView& level) const {
    const float fallback = level.goal() ? level.goal()->transform().position().x : 0.0f;
    if (_slices.empty()) return fallback;
    // The candidate lines: the middle and the inner edges of every way ahead, where the ball is,
    // and where the people ahead are.
    float bestX = ball.x, bestScore = -1e9f;
    // Neighbouring slices mostly hold the same spans: a line already weighed scores the same
    // again and cannot beat itself, so each line is weighed once.
    std::array<float, MaxCandidates> seen;
    size_t seenCount = 0;
    auto consider = [&](float x, float bonus) {
        if (bonus == 0.0f) {
            for (size_t k = 0; k < seenCount; ++k)
                if (seen[k] == x) return;
            if (seenCount < seen.size()) seen[seenCount++] = x;
        }
        float room = 0.0f;
        const float run = SafeRun(ball.x, ball.z, x, LineAhead, room);
        const float score =
            run + 0.75f * room - 0.05f * std::fabs(x - ball.x) + (run >= LineAhead ? bonus : 0.0f);
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
        }
    };
    consider(ball.x, 0.0f);
    for (float d = 0.0f; d <= LineAhead; d += 2.0f * SliceStep) {
        const Slice& slice = SliceAt(ball.z + d);
        for (int k = 0; k < slice.count; ++k) {
            const Span& s = slice.spans[static_cast<size_t>(k)];
            consider(0.5f * (s.x0 + s.x1), 0.0f);
            consider(s.x0 + EdgeMargin + 0.3f, 0.0f);
            consider(s.x1 - EdgeMargin - 0.3f, 0.0f);
        }
    }
    // The nearest person ahead, if the line to them stays on the course with room to spare.
    float nearest = LookAhead;
    float personX = 0.0f;
    bool person = false;
    for (const auto& ref : level.humans()) {
        const game::HumanView* human = ref.get();
        if (!human || !Alive(*human)) continue;
        const engine::Vec3 p = human->currentPosition();
        const float dz = p.z - ball.z;
        if (dz < 1.0f || dz > nearest || p.y < -0.5f) continue;
        nearest = dz;
        personX = p.x;
        person = true;
    }
    if (person) {
        float room = 0.0f;
        if (SafeRun(ball.x, ball.z, personX, LineAhead, room) >= LineAhead && room >= 1.0f)
            consider(personX, 1.0f);
    }
    return bestX;
}

uint64_t AutoplayBot::StateHash() const {
    return game::GameStateHash(_game.get(), _won, _lost);
}
