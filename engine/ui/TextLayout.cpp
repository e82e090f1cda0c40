/*
 * Decodes a string into code points, cuts these into lines in one pass, then places each line's
 * glyphs from the top down. Lines hold indices into _codes, so they are meaningful only until the
 * next Build. Widths and positions both come from Advance, which keeps breaking and placement in
 * agreement.
 */
#include "ui/TextLayout.h"

namespace engine {

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= n)) { // a lead byte, or cut short
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For E2 82 AC, extra is 2 and the mask 0x0F: 2,
        // then 0x82, then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = s[i + static_cast<size_t>(k)];
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is consumed, so a valid character right after a broken sequence
            // is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

float TextLayout::Advance(const Font& font, size_t i, float scale) const {
    float a = font.Find(_codes[i]).advance;
    if (i + 1 < _codes.size() && _codes[i + 1] != '\n') a += font.Kerning(_codes[i], _codes[i + 1]);
    return a * scale;
}

void TextLayout::Build(const Font& font, std::string_view text, float fontSize, Vec2 box, TextAnchor anchor,
                       bool wrap) {
    DecodeUtf8(text, _codes);
    _lines.clear();
    _quads.clear();
    const float scale = fontSize / font.pixelHeight();
    _lineHeight = (font.ascent() - font.descent() + font.lineGap()) * scale;

    // Lines: [begin, end) without the breaking '\n' or space.
    Line line;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < _codes.size(); ++i) {
        uint32_t c = _codes[i];
        if (c == '\n') {
            line.end = i;
            _lines.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = Advance(font, i, scale);
        // Spaces may run past the edge without breaking. Requiring i > line.begin gives every
        // wrapped line at least one glyph, even in a box narrower than that glyph.
        if (wrap && c != ' ' && line.width + a > box.x && i > line.begin) {
            if (lastSpace != SIZE_MAX) {
                _lines.push_back({line.begin, lastSpace, widthAtSpace});
                line.begin = lastSpace + 1;
                line.width = 0.0f;
                // The word's start moves to the new line, so its width is summed again. With a box
                // 50 wide and advances of 10, "ab cdef" overflows at e: "ab" closes with width 20,
                // and the new line starts with "cd", also 20.
                for (size_t k = line.begin; k < i; ++k)
                    line.width += Advance(font, k, scale);
            } else {
                _lines.push_back({line.begin, i, line.width});
                line = Line{i, i, 0.0f};
            }
            lastSpace = SIZE_MAX;
        }
        if (c == ' ') {
            lastSpace = i;
            widthAtSpace = line.width;
        }
        line.width += a;
    }
    // The last line is added even when empty, so empty text or a final '\n' still counts as a line
    // in the block's height.
    line.end = _codes.size();
    _lines.push_back(line);

    // The enum runs in rows of three: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float block = _lineHeight * static_cast<float>(_lines.size());
    // y points up. A block of 40 centred in a box of 100 has its top at 70 and its bottom at 30.
    float top = row == 0 ? box.y : row == 1 ? (box.y + block) * 0.5f : block;
    for (size_t l = 0; l < _lines.size(); ++l) {
        const Line& ln = _lines[l];
        // A trailing space does not count for the alignment.
        float width = ln.width;
        if (ln.end > ln.begin && _codes[ln.end - 1] == ' ') width -= Advance(font, ln.end - 1, scale);
        float x = column == 0 ? 0.0f : column == 1 ? (box.x - width) * 0.5f : box.x - width;
        float baseline = top - font.ascent() * scale - _lineHeight * static_cast<float>(l);
        for (size_t i = ln.begin; i < ln.end; ++i) {
            const Font::Glyph& g = font.Find(_codes[i]);
            // Glyphs without an area, such as a space, add no quad but still move x.
            if (g.box.width > 0.0f && g.box.height > 0.0f)
                _quads.push_back({{x + g.box.x * scale, baseline + g.box.y * scale, g.box.width * scale,
                                   g.box.height * scale},
                                  g.uv});
            x += Advance(font, i, scale);
        }
    }
}

} // namespace engine
