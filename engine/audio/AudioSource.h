#pragma once
// Plays a clip at a volume and pitch, once or looping. Play starts from the beginning (a playing source
// starts over); it stops on Stop, at the clip's end, or when disabled. The scene's AudioSystem
// advances and mixes the enabled sources in real (unscaled) time.
#include "AudioClip.h"
#include "core/Component.h"
#include "core/SlotRegistry.h"
#include "resources/FieldList.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    /// The slowest playback speed; a lower pitch plays at this one.
    static constexpr float MinPitch = 0.05f;
    /// Playback speed: 2 plays an octave up and twice as fast.
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }
    /// Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<AudioSource>& f) {
        f.Add("clip", &AudioSource::clip);
        f.Add("volume", &AudioSource::volume, FieldRange::NonNegative);
        f.Add("pitch", &AudioSource::pitch, FieldRange::Speed);
        f.Add("loop", &AudioSource::loop);
        f.Add("playOnAwake", &AudioSource::playOnAwake);
    }

private:
    friend class AudioMixer;
    friend class AudioSystem;
    double _position = 0.0; // in clip frames
    bool _playing = false;
    SlotHandle _systemSlot; // where the scene's AudioSystem keeps it, while enabled
};

} // namespace engine
