// libFuzzer entry: every input is read as a replay file twice, as it is and sealed (the format's
// preamble and checksum put around it, so the fuzzer reaches the header and frames). Crashes,
// leaks, undefined behaviour, hangs and a replay that does not read back the same after writing
// are findings (see ReplayInput.h).
#include "ReplayInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ReadReplay(data, size);
    return 0;
}
