#include "AudioMixer.h"

#include "AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Moves `s` on by `frames` output frames; false when it ran out (and stopped).
bool Step(AudioSource& s, double step, int frames, double& position) {
    const double length = s.clip->samples();
    position += step * frames;
    if (position < length) return true;
    if (s.loop && length > 0) {
        position = std::fmod(position, length);
        return true;
    }
    return false;
}

double StepOf(const AudioSource& s, int outputRate) {
    return static_cast<double>(s.clip->frequency()) * std::max(s.pitch, AudioSource::MinPitch) / outputRate;
}

/// The limiter over the summed frames, in place (see the header).
void LimitMix(float* out, int frames, int outputRate, AudioMixer::Limiter& limiter) {
    // Recovery at a steady rate in decibels: 20 dB (a factor of ten) per ReleaseSeconds.
    const float release =
        std::pow(10.0f, 1.0f / (AudioMixer::ReleaseSeconds * static_cast<float>(std::max(outputRate, 1))));
    float gain = std::clamp(limiter.gain, 0.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
        float& l = out[i * 2];
        float& r = out[i * 2 + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // Non-finite sums cannot come from clips (they are silenced on load), but a bad volume
        // could make one: it is silence, not a stuck limiter.
        if (!std::isfinite(peak)) {
            l = r = 0.0f;
            continue;
        }
        const float wanted = peak * gain > AudioMixer::Ceiling ? AudioMixer::Ceiling / peak : 1.0f;
        gain = wanted < gain ? wanted : std::min(wanted, gain * release);
        l = std::clamp(l * gain, -AudioMixer::Ceiling, AudioMixer::Ceiling);
        r = std::clamp(r * gain, -AudioMixer::Ceiling, AudioMixer::Ceiling);
    }
    limiter.gain = gain;
}

} // namespace

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames) {
    Limiter limiter;
    Mix(sources, outputRate, out, frames, 1.0f, limiter);
}

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames,
                     float volume, Limiter& limiter) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    const float master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (AudioSource* s : sources) {
        if (!s->_playing || !s->clip || outputRate <= 0) continue;
        const AudioClip& c = *s->clip;
        const std::vector<float>& d = c.data();
        const int n = c.samples();
        const int ch = c.channels();
        const double step = StepOf(*s, outputRate);
        const float gain = std::clamp(s->volume, 0.0f, 1.0f) * master;
        double pos = s->_position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!s->loop) break;
                pos = std::fmod(pos, static_cast<double>(n));
            }
            int i0 = static_cast<int>(pos);
            int i1 = i0 + 1 < n ? i0 + 1 : (s->loop ? 0 : i0);
            float f = static_cast<float>(pos - i0);
            float l0 = d[static_cast<size_t>(i0) * ch], l1 = d[static_cast<size_t>(i1) * ch];
            float left = l0 + (l1 - l0) * f, right = left;
            if (ch == 2) {
                float r0 = d[static_cast<size_t>(i0) * 2 + 1], r1 = d[static_cast<size_t>(i1) * 2 + 1];
                right = r0 + (r1 - r0) * f;
            }
            out[i * 2] += left * gain;
            out[i * 2 + 1] += right * gain;
            pos += step;
        }
        double position = s->_position;
        if (Step(*s, step, frames, position))
            s->_position = position;
        else
            s->Stop();
    }
    if (master > 0.0f) LimitMix(out, frames, outputRate, limiter);
}

void AudioMixer::Advance(const std::vector<AudioSource*>& sources, int outputRate, int frames) {
    for (AudioSource* s : sources) {
        if (!s->_playing || !s->clip || outputRate <= 0) continue;
        double position = s->_position;
        if (Step(*s, StepOf(*s, outputRate), frames, position))
            s->_position = position;
        else
            s->Stop();
    }
}

} // namespace engine
