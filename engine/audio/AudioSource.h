#pragma once
// Plays a clip at a volume, once or looping. Play starts from the beginning (a playing source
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
