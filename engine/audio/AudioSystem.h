#pragma once
// The scene's sound: the enabled audio sources, mixed once per frame (the Audio place of the
// system order) into the application's audio output at the scene's master volume, or,
// without one, advanced in silence at the pace of real time so that sources end when they
// would have been heard to.
#include "AudioMixer.h"
#include "IAudioOutput.h"
#include "core/SceneSystem.h"
#include "core/SlotRegistry.h"
#include "core/SystemOrder.h"

#include <vector>

namespace engine {

class AudioSource;

class AudioSystem : public SceneSystem {
public:
    /// The most frames mixed in one frame; more time than this is worth passes unheard.
    static constexpr int MaxFramesPerMix = 16384;

    explicit AudioSystem(Scene& scene);
    static constexpr int Order = SystemOrder::Audio;

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    const std::vector<AudioSource*>& sources() const { return _sources.items(); }

    /// The master volume, 0..1 (0: silence, while sources still advance and end on time).
    float volume() const { return _volume; }
    void SetVolume(float volume) { _volume = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f; }

    void Advance(float deltaTime) override;

private:
    SlotRegistry<AudioSource*> _sources;
    std::vector<float> _mix; // kept: a steady frame allocates nothing
    SilentAudioOutput _silent;
    float _volume = 1.0f;
    AudioMixer::Limiter _limiter;
};

} // namespace engine
