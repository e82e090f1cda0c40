#include "AudioSystem.h"

#include "AudioSource.h"
#include "core/EngineContext.h"
#include "core/Time.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene), _mix(static_cast<size_t>(MaxFramesPerMix) * 2) {}

void AudioSystem::Add(AudioSource* source) {
    if (source->_systemSlot != SIZE_MAX) return;
    source->_systemSlot = _sources.size();
    _sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    size_t slot = source->_systemSlot;
    if (slot == SIZE_MAX || slot >= _sources.size() || _sources[slot] != source) return;
    _sources[slot] = _sources.back();
    _sources[slot]->_systemSlot = slot;
    _sources.pop_back();
    source->_systemSlot = SIZE_MAX;
}

void AudioSystem::Advance(float /*scaledDeltaTime*/) {
    // Sound runs in real time: a slowed or paused game clock does not slow it.
    IAudioOutput* device = EngineContext::Current().devices.audio;
    IAudioOutput& out = device ? *device : _silent;
    int frames = std::clamp(out.FramesWanted(Time::unscaledDeltaTime()), 0, MaxFramesPerMix);
    if (frames == 0) return;
    if (!out.audible()) {
        AudioMixer::Advance(_sources, out.sampleRate(), frames);
        return;
    }
    AudioMixer::Mix(_sources, out.sampleRate(), _mix.data(), frames);
    out.Submit(_mix.data(), frames);
}

} // namespace engine
