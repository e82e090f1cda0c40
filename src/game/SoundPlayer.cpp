/*
 * Runs a cooldown that Update lowers by the frame time, and lets a request through once it reaches
 * zero.
 */
#include "game/SoundPlayer.h"

#include "core/Time.h"
#include "resources/ComponentRegistry.h"

namespace game {

using namespace engine;

ROLLPAINT_COMPONENT(SoundPlayer)

void SoundPlayer::Awake() {
    _index = 0;
    _audioNum = static_cast<int32_t>(_audioSources.size());
}

void SoundPlayer::Update() {
    _interval -= Time::deltaTime();
}

void SoundPlayer::PlayPin() {
    if (_interval > 0.0f) return;
    if (_audioNum <= 0) {
        Log::Error("[SoundPlayer] " + sceneObject().Path() + ": PlayPin with no audio sources");
        return;
    }
    // With three sources, accepted requests use 0, 1, 2, 0; a null source still takes its turn and
    // starts the interval.
    AudioSource* source = _audioSources[static_cast<size_t>(_index % _audioNum)].get();
    ++_index;
    if (source) {
        source->clip = _pin;
        source->Play();
    }
    _interval = Interval;
}

} // namespace game
