#pragma once
// One fuzz input is a WAV file. It is decoded by the engine's decoder; what decodes is played
// for a few frames through a scene's audio system into an audible output, by one source once and
// by another looping at half volume, and every sample the output is handed must be a number in
// -1..1. What does not decode must say why.
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Decodes and plays `data`; aborts with a message on a broken promise (a decoded clip with a
/// sample that is not finite, a refusal without a reason, a mixed sample outside -1..1).
/// Returns whether the input decoded.
bool PlayWav(const uint8_t* data, size_t size, int frames = 4);

} // namespace fuzz
