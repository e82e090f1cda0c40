/*
 * Mixes playing sources into an interleaved stereo buffer, or moves them on by the same time
 * without producing sound. Mix resamples each clip to the output rate and adds it to the buffer;
 * Mix and Advance both leave the new position to Step and stop a source that has run out.
 * Positions are fractional and count frames of the clip, not of the output.
 */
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

} // namespace

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (AudioSource* s : sources) {
        if (!s->_playing || !s->clip || outputRate <= 0) continue;
        const AudioClip& c = *s->clip;
        const std::vector<float>& d = c.data();
        const int n = c.samples();
        const int ch = c.channels();
        // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output moves 0.5 each time.
        const double step = static_cast<double>(c.frequency()) / outputRate;
        const float gain = std::clamp(s->volume, 0.0f, 1.0f);
        double pos = s->_position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!s->loop) break;
                pos = std::fmod(pos, static_cast<double>(n));
            }
            int i0 = static_cast<int>(pos);
            // The last frame blends towards frame 0 when looping, so the seam is smooth; otherwise
            // it is held, which also avoids reading past the end.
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
        // Computed afresh from the stored position instead of taken from `pos`, so Mix and Advance
        // move a source by the same arithmetic.
        double position = s->_position;
        if (Step(*s, step, frames, position))
            s->_position = position;
        else
            s->Stop();
    }
    // Clamped only after all sources are summed, since several together can exceed the range.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(const std::vector<AudioSource*>& sources, int outputRate, int frames) {
    for (AudioSource* s : sources) {
        if (!s->_playing || !s->clip || outputRate <= 0) continue;
        double position = s->_position;
        if (Step(*s, static_cast<double>(s->clip->frequency()) / outputRate, frames, position))
            s->_position = position;
        else
            s->Stop();
    }
}

} // namespace engine
