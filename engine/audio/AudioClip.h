#pragma once
// A sound in memory: float samples, mono or stereo, at its own rate. In content it is an asset
// naming its WAV file: {"asset": "AudioClip", "file": "Audio/Pin.wav"}.
#include "WavDecoder.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(DecodedAudio audio, std::string clipName);

    std::string name;
    int channels() const { return _audio.channels; }
    int frequency() const { return _audio.frequency; }
    /// Frames (one sample per channel).
    int samples() const {
        return _audio.channels ? static_cast<int>(_audio.samples.size()) / _audio.channels : 0;
    }
    float length() const {
        return _audio.frequency ? static_cast<float>(samples()) / _audio.frequency : 0.0f;
    }
    const std::vector<float>& data() const { return _audio.samples; }

    /// Reads the WAV file the content names.
    bool OnLoaded(std::string& error) override;

    static void DeclareFields(FieldList<AudioClip>& f) { f.Add("file", &AudioClip::_file); }

private:
    std::string _file;
    DecodedAudio _audio;
};

} // namespace engine
