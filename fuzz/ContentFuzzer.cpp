// libFuzzer entry: every input is a set of content files loaded over a copy of the game's
// content (see ContentInput.h). Crashes, leaks, undefined behaviour and hangs are findings.
#include "ContentInput.h"

#include "core/Log.h"

#include <memory>

namespace {
std::unique_ptr<fuzz::ContentSandbox> sandbox;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    sandbox =
        std::make_unique<fuzz::ContentSandbox>(ROLLPAINT_CONTENT_DIR, std::filesystem::temp_directory_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sandbox->Run(data, size);
    return 0;
}
