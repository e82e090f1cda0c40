#pragma once
// Plays the pin sound over its audio sources in turn (0, 1, …, n − 1, 0, …), at most once
// every Interval seconds: a request inside the interval is dropped, not queued. Up to as many
// pin sounds as there are sources can sound at once.
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "resources/FieldList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class SoundPlayer : public engine::Component {
public:
    static constexpr float Interval = 0.05f;

    void PlayPin();

    int index() const { return _index; }
    float interval() const { return _interval; }

    void Awake() override;
    void Update() override;

    static void DeclareFields(engine::FieldList<SoundPlayer>& f) {
        f.Add("_audioSources", &SoundPlayer::_audioSources);
        f.AddOptional("_pin", &SoundPlayer::_pin); // without its sound the player is silent
    }

private:
    std::vector<engine::Ref<engine::AudioSource>> _audioSources;
    std::shared_ptr<engine::AudioClip> _pin;
    int32_t _index = 0;
    int32_t _audioNum = 0;
    float _interval = 0.0f;
};

} // namespace game
