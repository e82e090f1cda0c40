#pragma once
// Sums playing sources into stereo frames at the output's rate: each clip resampled
// linearly at its pitch, mono to both sides, scaled by its volume and the master volume. The
// sum goes through a peak limiter instead of being cut off at full scale: when a frame would
// exceed Ceiling the gain drops at once to what keeps it there, and comes back up smoothly (20 dB
// per ReleaseSeconds), so many sounds at once play quieter rather than distorted. Sources that
// reach their clip's end stop (or wrap when looping). Advance moves sources on by the same
// amount of time without producing samples.
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
public:
    /// The highest absolute sample the mixer writes.
    static constexpr float Ceiling = 1.0f;
    /// How long the limiter's gain takes to come back up by 20 dB (a factor of ten) after a peak.
    static constexpr float ReleaseSeconds = 0.25f;

    /// The limiter's state, kept from one call to the next so its gain moves smoothly.
    struct Limiter {
        float gain = 1.0f;
    };

    /// Writes `frames` stereo frames into `out` (2 × frames floats); `volume` (0..1) scales
    /// the whole mix, and 0 writes silence.
    static void Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames,
                    float volume, Limiter& limiter);
    /// The same at full volume with a limiter that starts at rest.
    static void Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames);
    static void Advance(const std::vector<AudioSource*>& sources, int outputRate, int frames);
};

} // namespace engine
