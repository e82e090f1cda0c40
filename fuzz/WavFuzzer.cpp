// libFuzzer entry: every input is a WAV file, decoded and played a few frames (see WavInput.h).
// Crashes, leaks, undefined behaviour, hangs and a mixed sample outside -1..1 are findings.
#include "WavInput.h"

#include "core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PlayWav(data, size);
    return 0;
}
