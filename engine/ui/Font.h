#pragma once
// A TrueType font baked into a glyph atlas at one pixel height (Latin-1: codes 32..255). A
// content file names the font file and the bake size:
//   {"asset": "Font", "file": "Fonts/DejaVuSans.ttf", "pixelHeight": 48}
// Text of any size draws from the same atlas, scaled. Glyph metrics are in bake pixels, y up
// from the baseline.
#include "render/Texture.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"
#include "ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font : public Asset {
public:
    struct Glyph {
        Rect box; // from the pen position on the baseline, y up
        Rect uv;  // in the atlas, (0, 0) bottom-left
        float advance = 0.0f;
    };
    static constexpr uint32_t FirstCode = 32, LastCode = 255;
    static constexpr uint32_t MaxCodepoint = 0x10FFFF;

    Font();
    ~Font() override;

    /// Bakes from the bytes of a TrueType file; false with `error` set when they are no font or
    /// a damaged one (FontValidator), and the font is left as it was.
    bool Bake(std::vector<uint8_t> data, float pixelHeight, std::string& error);

    /// The glyph of a code point; codes outside the baked range give the one of '?'.
    const Glyph& Find(uint32_t codepoint) const;
    /// Extra advance between two code points (kerning), bake pixels.
    float Kerning(uint32_t left, uint32_t right) const;
    float pixelHeight() const { return _pixelHeight; }
    float ascent() const { return _ascent; }
    float descent() const { return _descent; } // below the baseline: negative
    float lineGap() const { return _lineGap; }
    const std::shared_ptr<Texture>& atlas() const { return _atlas; }

    bool OnLoaded(std::string& error) override;
    static void DeclareFields(FieldList<Font>& f);

private:
    struct Impl;
    std::string _file;
    float _pixelHeight = 48.0f;
    float _ascent = 0.0f, _descent = 0.0f, _lineGap = 0.0f;
    std::vector<Glyph> _glyphs;
    std::shared_ptr<Texture> _atlas;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
