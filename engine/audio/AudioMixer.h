#pragma once
// Sums playing sources into stereo frames at the output's rate: each clip resampled
// linearly, mono to both sides, scaled by its volume, the sum clamped to -1..1. Sources that
// reach their clip's end stop (or wrap when looping). Advance moves sources on by the same
// amount of time without producing samples.
#include <vector>

namespace engine {

class AudioSource;

class AudioMixer {
public:
    /// Writes `frames` stereo frames into `out` (2 × frames floats).
    static void Mix(const std::vector<AudioSource*>& sources, int outputRate, float* out, int frames);
    static void Advance(const std::vector<AudioSource*>& sources, int outputRate, int frames);
};

} // namespace engine
