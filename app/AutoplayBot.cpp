#include "AutoplayBot.h"

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "core/Transform.h"
#include "game/GameScene.h"
#include "game/HumanView.h"
#include "game/PaintMixer.h"
#include "input/Input.h"
#include "physics/Collider.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int FingerId = 0;
/// How far ahead along the course the bot looks for people.
constexpr float LookAhead = 28.0f;
/// Normalised forward drag per frame: about a quarter above cruising speed.
constexpr float ForwardDrag = 0.006f;
/// Sideways offset the careless bot steers to: beyond the course's edge, where the fail area is.
constexpr float CarelessOffset = 12.0f;
/// Below this height the ball is in the water, not on a deck or a lane.
constexpr float AfloatBelow = -6.0f;
/// How far inside a ramp's edges the bot steers a ball afloat.
constexpr float RampMargin = 0.8f;
/// How far from the centre line the bot follows people: inside the 4.5 half-width of the decks,
/// so chasing someone at the edge does not take the ball off a deck without rails.
constexpr float SafeOffset = 3.5f;

void Mix(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}
void Mix(uint64_t& h, float v) {
    Mix(h, &v, sizeof v);
}
void Mix(uint64_t& h, engine::Vec3 v) {
    Mix(h, v.x);
    Mix(h, v.y);
    Mix(h, v.z);
}
void Mix(uint64_t& h, int v) {
    Mix(h, &v, sizeof v);
}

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
        if (level) FindRamps(*level);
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

    float targetX = level->goal() ? level->goal()->transform().position().x : 0.0f;
    float best = LookAhead;
    for (const auto& ref : level->humans()) {
        const game::HumanView* human = ref.get();
        if (!human || !Alive(*human)) continue;
        const engine::Vec3 p = human->currentPosition();
        const float dz = p.z - ball.z;
        if (dz < 1.0f || dz > best) continue;
        best = dz;
        targetX = engine::Mathf::Clamp(p.x, -SafeOffset, SafeOffset);
    }
    if (ball.y < AfloatBelow) {
        // The ramp out of this pool: the first one whose top lies ahead.
        const Ramp* ramp = nullptr;
        for (const Ramp& r : _ramps)
            if (r.z1 > ball.z && (!ramp || r.z1 < ramp->z1)) ramp = &r;
        if (ramp) targetX = engine::Mathf::Clamp(ball.x, ramp->x0 + RampMargin, ramp->x1 - RampMargin);
    }
    if (_careless && ball.z > 15.0f) targetX = ball.x < 0.0f ? -CarelessOffset : CarelessOffset;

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

void AutoplayBot::FindRamps(game::LevelView& level) {
    // Once per level: the ramps are the slabs named so in each pool.
    _ramps.clear();
    for (engine::Collider* c : level.GetComponentsInChildren<engine::Collider>())
        if (!c->isTrigger() && c->sceneObject().name() == "Ramp") {
            engine::Bounds b = c->bounds();
            _ramps.push_back({b.min().x, b.max().x, b.max().z});
        }
}

uint64_t AutoplayBot::StateHash() const {
    uint64_t h = 14695981039346656037ull;
    Mix(h, _won);
    Mix(h, _lost);
    game::GameScene* gameScene = _game.get();
    if (!gameScene || !gameScene->initialized()) return h;
    const game::ViewController& vc = *gameScene->viewController();
    const game::PlayerView& player = *vc.gameViews().player();
    Mix(h, player.transform().position());
    if (player.body()) Mix(h, player.body()->velocity());
    if (game::LevelView* level = gameScene->presenter()->level())
        for (const auto& ref : level->humans())
            if (const game::HumanView* human = ref.get()) {
                Mix(h, human->currentPosition());
                Mix(h, static_cast<int>(human->state()));
            }
    if (game::PaintMixer* paint = player.paint(); paint && paint->mainTexture())
        for (const engine::Color& c : paint->mainTexture()->GetPixels()) {
            Mix(h, c.r);
            Mix(h, c.g);
            Mix(h, c.b);
        }
    return h;
}
