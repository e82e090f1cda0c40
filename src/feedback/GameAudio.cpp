#include "feedback/GameAudio.h"

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "game/GameScene.h"
#include "game/LevelView.h"
#include "game/PinView.h"
#include "game/SoundPlayer.h"
#include "resources/ComponentRegistry.h"
#include "settings/PlayerSettings.h"

#include <algorithm>

namespace game {

ROLLPAINT_COMPONENT(GameAudio)

void GameAudio::DeclareFields(engine::FieldList<GameAudio>& f) {
    f.Add("_gameScene", &GameAudio::_gameScene);
    f.Add("_pinPlayer", &GameAudio::_pinPlayer);
    f.Add("_voices", &GameAudio::_voices);
    // Without one of its clips the game is silent there, nothing else.
    f.AddOptional("_pop", &GameAudio::_pop);
    f.AddOptional("_splash", &GameAudio::_splash);
    f.AddOptional("_goal", &GameAudio::_goal);
    f.AddOptional("_complete", &GameAudio::_complete);
    f.AddOptional("_fail", &GameAudio::_fail);
}

void GameAudio::Awake() {
    if (!_gameScene) engine::Log::Error("[GameAudio] " + sceneObject().Path() + ": _gameScene is not set");
    if (_voices.empty()) engine::Log::Error("[GameAudio] " + sceneObject().Path() + ": _voices is empty");
}

float GameAudio::NextPopPitch() {
    // xorshift32: cheap, and the same pops on every run.
    _pitchState ^= _pitchState << 13;
    _pitchState ^= _pitchState >> 17;
    _pitchState ^= _pitchState << 5;
    const float unit = static_cast<float>(_pitchState >> 8) / static_cast<float>(1u << 24); // 0..1
    return 1.0f + (unit * 2.0f - 1.0f) * PopPitchSpread;
}

void GameAudio::Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch) {
    if (!clip) return;
    engine::AudioSource* voice = nullptr;
    float oldest = -1.0f;
    for (const auto& ref : _voices) {
        engine::AudioSource* v = ref.get();
        if (!v) continue;
        if (!v->isPlaying()) {
            voice = v;
            break;
        }
        if (v->time() > oldest) {
            oldest = v->time();
            voice = v;
        }
    }
    if (!voice) return;
    voice->clip = clip;
    voice->pitch = pitch;
    voice->Play();
    _lastVoice = voice;
    ++_soundsPlayed;
}

void GameAudio::WatchPins(LevelView* level) {
    if (level == _pinLevel) return;
    // Once per level: the pins it holds, and which of them the ball has reached already.
    _pinLevel = level;
    _pins.clear();
    _pinKnocked.clear();
    if (!level) return;
    for (PinView* pin : level->GetComponentsInChildren<PinView>(true)) {
        _pins.emplace_back(pin);
        _pinKnocked.push_back(pin->triggeredEnterPlayer() ? 1 : 0);
    }
}

void GameAudio::Update() {
    scene().System<engine::AudioSystem>().SetVolume(PlayerSettings::Current().effectiveVolume());
    const GameScene* game = _gameScene.get();
    const Presenter* presenter = game ? game->presenter() : nullptr;
    if (!presenter) return;
    const Presenter::Tally& t = presenter->tally();
    const ViewController* vc = game->viewController();
    const engine::CanvasGroup* panel = vc ? vc->uiViews().levelCompleteView() : nullptr;
    const bool panelShown = panel && panel->sceneObject().activeInHierarchy();
    if (!_watching) {
        // What happened before the watch began is not played.
        _watching = true;
        _kills = t.kills;
        _splashes = t.splashes;
        _goals = t.goals;
        _failed = t.failed;
        _panelShown = panelShown;
    }
    for (int i = 0, n = std::min(t.kills - _kills, MaxPopsPerFrame); i < n; ++i)
        Play(_pop, NextPopPitch());
    if (t.splashes > _splashes) Play(_splash);
    if (t.goals > _goals) Play(_goal);
    if (t.failed > _failed) Play(_fail);
    if (panelShown && !_panelShown) Play(_complete);
    _kills = t.kills;
    _splashes = t.splashes;
    _goals = t.goals;
    _failed = t.failed;
    _panelShown = panelShown;

    WatchPins(presenter->setupLevel() ? presenter->level() : nullptr);
    for (size_t i = 0; i < _pins.size(); ++i) {
        const PinView* pin = _pins[i].get();
        if (!pin || _pinKnocked[i] || !pin->triggeredEnterPlayer()) continue;
        _pinKnocked[i] = 1;
        if (SoundPlayer* player = _pinPlayer.get()) player->PlayPin();
    }
}

} // namespace game
