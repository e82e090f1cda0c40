#pragma once
// Reads a RIFF WAVE file: PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo, any
// sample rate, plain or in the extensible header. Samples become floats in -1..1, frames
// interleaved: a float sample beyond full scale is clipped to it, and one that is not a finite
// number (NaN or infinite) becomes 0 and is counted, so nothing downstream meets one. Errors name what is
// wrong and where (the byte offset of the chunk); a file without a whole frame of samples is one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // frames × channels, interleaved
    size_t nonFiniteSamples = 0; // float samples that were NaN or infinite, decoded as 0
};

/// False, with `error` set, when `bytes` is not a WAV file this decoder reads.
bool DecodeWav(std::string_view bytes, DecodedAudio& out, std::string& error);

} // namespace engine
