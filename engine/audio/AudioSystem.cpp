#include "AudioSystem.h"

#include "AudioSource.h"
#include "core/EngineContext.h"
#include "core/Time.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene), _mix(static_cast<size_t>(MaxFramesPerMix) * 2) {}

void AudioSystem::Add(AudioSource* source) {
    _sources.Add(source->_systemSlot, source);
}

void AudioSystem::Remove(AudioSource* source) {
    _sources.Remove(source->_systemSlot);
}

void AudioSystem::Advance(float /*scaledDeltaTime*/) {
    // Sound runs in real time: a slowed or paused game clock does not slow it.
    IAudioOutput* device = EngineContext::Current().devices.audio;
    IAudioOutput& out = device ? *device : _silent;
    int frames = std::clamp(out.FramesWanted(Time::unscaledDeltaTime()), 0, MaxFramesPerMix);
    if (frames == 0) return;
    if (!out.audible()) {
        AudioMixer::Advance(_sources.items(), out.sampleRate(), frames);
        return;
    }
    AudioMixer::Mix(_sources.items(), out.sampleRate(), _mix.data(), frames, _volume, _limiter);
    out.Submit(_mix.data(), frames);
}

} // namespace engine
