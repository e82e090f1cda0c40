#include "AudioClip.h"

#include "core/Log.h"
#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"

namespace engine {

ROLLPAINT_ASSET(AudioClip)

AudioClip::AudioClip(DecodedAudio audio, std::string clipName)
    : name(std::move(clipName)), _audio(std::move(audio)) {}

bool AudioClip::OnLoaded(std::string& error) {
    if (_file.empty()) {
        error = "field file: no WAV file named";
        return false;
    }
    std::string why;
    auto bytes = Resources::ReadFile(_file, why);
    if (!bytes) {
        error = "field file: " + _file + " " + why;
        return false;
    }
    if (!DecodeWav(*bytes, _audio, why)) {
        error = _file + ": " + why;
        return false;
    }
    name = _file;
    if (_audio.nonFiniteSamples > 0)
        Log::Warning(_file + ": " + std::to_string(_audio.nonFiniteSamples) +
                     " float samples are not finite numbers (NaN or infinite); they play as silence");
    return true;
}

} // namespace engine
