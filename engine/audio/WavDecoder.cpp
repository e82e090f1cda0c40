#include "WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

uint32_t U32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;

float Sample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        uint32_t u = U32(p);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    switch (bits) {
    case 8:
        // 8-bit PCM is unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
        // The three bytes go into the top of the word so that their sign bit becomes bit 31, and
        // the shift back down then extends the sign. FF FF FF becomes FFFFFF00, then -1.
        int32_t v =
            static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8;
        return static_cast<float>(v) / 8388608.0f;
    }
    default:
        // Only 32-bit PCM gets here, as DecodeWav has turned away other widths.
        return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

} // namespace

bool DecodeWav(std::string_view bytes, DecodedAudio& out, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12) {
        error = "too short for a WAV header (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= size;) {
        std::string id(reinterpret_cast<const char*>(data + at), 4);
        uint64_t length = U32(data + at + 4);
        const size_t body = at + 8;
        if (body + length > size) {
            error = "chunk \"" + id + "\" at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (length < 16) {
                error = "format chunk at byte " + std::to_string(at) + " is " + std::to_string(length) +
                        " bytes, less than 16";
                return false;
            }
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            blockAlign = U16(data + body + 12);
            bits = U16(data + body + 14);
            if (format == FormatExtensible) {
                if (length < 26) {
                    error = "extensible format chunk at byte " + std::to_string(at) + " has no sub-format";
                    return false;
                }
                format = U16(data + body + 24);
            }
            haveFormat = true;
        } else if (id == "data") {
            samples = data + body;
            sampleBytes = static_cast<size_t>(length);
        }
        at = body + static_cast<size_t>(length) + (length & 1); // chunks are padded to even sizes
    }
    if (!haveFormat) {
        error = "no \"fmt \" chunk";
        return false;
    }
    if (!samples) {
        error = "no \"data\" chunk";
        return false;
    }
    if (format != FormatPcm && format != FormatFloat) {
        error = "sample format " + std::to_string(format) + " is not PCM (1) or float (3)";
        return false;
    }
    bool isFloat = format == FormatFloat;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = std::to_string(bits) + " bits per sample is not supported for " +
                (isFloat ? "float (32)" : "PCM (8, 16, 24 or 32)");
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo are supported";
        return false;
    }
    if (rate == 0 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range 1..384000";
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    if (blockAlign != frameBytes) {
        error = "block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    const size_t frames = sampleBytes / frameBytes; // a partial last frame is dropped
    if (frames == 0) {
        error = "no samples: the \"data\" chunk holds " + std::to_string(sampleBytes) +
                " bytes, less than one frame of " + std::to_string(frameBytes);
        return false;
    }
    if (frames * channels > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = std::to_string(frames * channels) + " samples; at most " +
                std::to_string(std::numeric_limits<int>::max()) + " are supported";
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    out.nonFiniteSamples = 0;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        float v = Sample(samples + i * (bits / 8), bits, isFloat);
        if (isFloat) {
            // Huge values would overflow the mixer's interpolation into infinities and NaN.
            if (!std::isfinite(v)) {
                v = 0.0f;
                ++out.nonFiniteSamples;
            }
            v = std::clamp(v, -1.0f, 1.0f);
        }
        out.samples[i] = v;
    }
    return true;
}

} // namespace engine
