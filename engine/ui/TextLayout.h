#pragma once
// Places the glyphs of a UTF-8 string in a box: lines break at '\n' and, with wrapping, at the
// last space that keeps a line inside the box's width (a word longer than the width breaks
// where it overflows); lines are aligned horizontally and the block vertically as the anchor
// says. Positions are in the box's units with (0, 0) its bottom-left corner. The buffers are
// kept, so relaying out text of a similar length allocates nothing.
#include "ui/Font.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct GlyphQuad {
    Rect rect;
    Rect uv;
};

class TextLayout {
public:
    struct Line {
        size_t begin = 0, end = 0; // code point indices, end exclusive
        float width = 0.0f;
    };

    void Build(const Font& font, std::string_view text, float fontSize, Vec2 box, TextAnchor anchor,
               bool wrap);

    const std::vector<GlyphQuad>& quads() const { return _quads; }
    const std::vector<Line>& lines() const { return _lines; }
    float lineHeight() const { return _lineHeight; }

private:
    float Advance(const Font& font, size_t i, float scale) const;

    std::vector<uint32_t> _codes;
    std::vector<Line> _lines;
    std::vector<GlyphQuad> _quads;
    float _lineHeight = 0.0f;
};

/// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

} // namespace engine
