/*
 * Keeps a source's play state in step with its enabled life: enabling registers it with the
 * scene's AudioSystem before any play on awake, disabling rewinds it and takes it out.
 */
#include "AudioSource.h"

#include "AudioSystem.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(AudioSource)

void AudioSource::Play() {
    _position = 0.0;
    _playing = clip && clip->samples() > 0 && isActiveAndEnabled();
}

void AudioSource::Stop() {
    _playing = false;
    _position = 0.0;
}

float AudioSource::time() const {
    // Frame 22050 of a 44100 Hz clip reads as 0.5 seconds.
    return clip && clip->frequency() ? static_cast<float>(_position / clip->frequency()) : 0.0f;
}

void AudioSource::OnEnable() {
    scene().System<AudioSystem>().Add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* system = scene().FindSystem<AudioSystem>()) system->Remove(this);
}

} // namespace engine
