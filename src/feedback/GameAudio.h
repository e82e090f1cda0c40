#pragma once
// The game's sound, beside the game: watches the presenter's tally and the level in play and
// plays a short sound for each thing the player does and sees: a pop per person killed (its
// pitch varied a little, at most MaxPopsPerFrame a frame however many die at once), a splash
// when the ball enters water, the pin sound (through the pin player) when the ball knocks a pin
// over, a chime at the goal, a fanfare when the level-complete panel shows and a low tone when
// a level is lost. Sounds share a fixed set of voices (the cap on sounds at once: a new sound
// takes a free voice, or the one that has played longest), and the scene's mix follows the
// player's sound setting and volume every frame.
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class GameScene;
class LevelView;
class PinView;
class SoundPlayer;

class GameAudio : public engine::Component {
public:
    static constexpr int MaxPopsPerFrame = 3;
    /// Pops play at 1 ± this pitch.
    static constexpr float PopPitchSpread = 0.12f;

    /// The voice a sound went to last (null before any), for tests and tools.
    const engine::AudioSource* lastVoice() const { return _lastVoice; }
    int soundsPlayed() const { return _soundsPlayed; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<GameAudio>& f);

private:
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch = 1.0f);
    void WatchPins(LevelView* level);
    float NextPopPitch();

    engine::Ref<GameScene> _gameScene;
    engine::Ref<SoundPlayer> _pinPlayer;
    std::vector<engine::Ref<engine::AudioSource>> _voices;
    std::shared_ptr<engine::AudioClip> _pop;
    std::shared_ptr<engine::AudioClip> _splash;
    std::shared_ptr<engine::AudioClip> _goal;
    std::shared_ptr<engine::AudioClip> _complete;
    std::shared_ptr<engine::AudioClip> _fail;

    bool _watching = false; // the tally below has been read once
    int _kills = 0, _splashes = 0, _goals = 0, _failed = 0;
    bool _panelShown = false;
    const LevelView* _pinLevel = nullptr;
    std::vector<engine::Ref<PinView>> _pins;
    std::vector<uint8_t> _pinKnocked;
    engine::AudioSource* _lastVoice = nullptr;
    int _soundsPlayed = 0;
    uint32_t _pitchState = 0x9e3779b9u; // its own sequence: sound never moves the game's random
};

} // namespace game
