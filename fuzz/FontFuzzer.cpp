// libFuzzer entry: every input is the bytes of a font file, baked at the size the game's font
// asset bakes and asked for the kerning of a few pairs, as text drawing does. Crashes, undefined
// behaviour, leaks and hangs are findings; refused fonts are not.
#include "core/Log.h"
#include "ui/Font.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Font font;
    std::string error;
    if (!font.Bake(std::vector<uint8_t>(data, data + size), 48.0f, error)) return 0;
    const uint32_t pairs[][2] = {{'A', 'V'},  {'T', 'o'},    {'f', 'i'},
                                 {0xE9, 'e'}, {0xFFFD, 'A'}, {0x1F600, 0x10FFFF}};
    static volatile float sink = 0.0f; // the kerning is read, not judged
    for (const auto& p : pairs)
        sink = sink + font.Kerning(p[0], p[1]);
    return 0;
}
