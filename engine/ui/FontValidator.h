#pragma once
// Checks the bytes of a TrueType file before the rasteriser (stb_truetype, which reads without
// bounds checks) sees them: every table and structure it reads for what the engine does with a
// font (the table directory, cmap lookups, head/hhea/hmtx/maxp metrics, loca/glyf outlines,
// kern or GPOS pairs) must lie inside the file and be in a form it handles. Fonts with CFF
// outlines are refused: the engine rasterises TrueType outlines only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class FontValidator {
public:
    /// Files larger than this are refused (offsets stay far from int overflow).
    static constexpr size_t MaxFileSize = 64u << 20;
    /// Compound glyphs nest at most this deep (cycles are refused by it too).
    static constexpr int MaxCompoundDepth = 8;
    /// A glyph, compound components expanded, has at most this many points.
    static constexpr uint64_t MaxGlyphPoints = 1u << 16;

    /// The first problem found, as text ("table glyf: glyph 37 lies past the end of the table");
    /// empty when the bytes are safe to rasterise the code points firstCode..lastCode from.
    static std::string Check(const uint8_t* data, size_t size, uint32_t firstCode, uint32_t lastCode);
};

} // namespace engine
