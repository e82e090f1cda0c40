#include "ui/Font.h"

#include "resources/ComponentRegistry.h"
#include "resources/Resources.h"
#include "ui/FontValidator.h"

#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

ROLLPAINT_ASSET(Font)

struct Font::Impl {
    // info points into these bytes and Kerning reads them through it, so they must live as long as
    // info does.
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to delete
// it.
Font::Font() = default;
Font::~Font() = default;

void Font::DeclareFields(FieldList<Font>& f) {
    f.Add("file", &Font::_file);
    f.Add("pixelHeight", &Font::_pixelHeight, FieldRange::Extent);
}

bool Font::OnLoaded(std::string& error) {
    std::string why;
    auto bytes = Resources::ReadFile(_file, why);
    if (!bytes) {
        error = "font file \"" + _file + "\" " + why;
        return false;
    }
    std::vector<uint8_t> data(bytes->begin(), bytes->end());
    if (!Bake(std::move(data), _pixelHeight, error)) {
        error = "font file \"" + _file + "\": " + error;
        return false;
    }
    return true;
}

bool Font::Bake(std::vector<uint8_t> data, float pixelHeight, std::string& error) {
    if (pixelHeight < 4.0f || pixelHeight > 256.0f) {
        error = "pixel height must lie in 4..256";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(data);
    const unsigned char* bytes = impl->data.data();
    // The rasteriser reads without bounds checks: it sees only bytes checked for all it reads.
    error = FontValidator::Check(bytes, impl->data.size(), FirstCode, LastCode);
    if (!error.empty()) return false;
    if (stbtt_GetNumberOfFonts(bytes) < 1 ||
        !stbtt_InitFont(&impl->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
        error = "not a TrueType font";
        return false;
    }
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);

    constexpr int Count = static_cast<int>(LastCode - FirstCode + 1);
    std::vector<stbtt_bakedchar> baked(Count);
    int width = 512, height = 256;
    // The baker places a glyph at the start of a row when it is wider than what is left of the
    // row, and writes it there whatever its width: wider glyphs than a row are refused.
    for (uint32_t code = FirstCode; code <= LastCode; ++code) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&impl->info, static_cast<int>(code), impl->scale, impl->scale, &x0, &y0,
                                    &x1, &y1);
        if (x1 < x0 || y1 < y0 || x1 - x0 > width - 2 || y1 - y0 > 4096 - 2) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", code);
            error = std::string("the glyph of ") + name + " is " + std::to_string(x1 - x0) + "x" +
                    std::to_string(y1 - y0) + " pixels, larger than the atlas";
            return false;
        }
    }
    std::vector<unsigned char> coverage;
    for (;;) {
        coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        int used =
            stbtt_BakeFontBitmap(bytes, stbtt_GetFontOffsetForIndex(bytes, 0), pixelHeight, coverage.data(),
                                 width, height, static_cast<int>(FirstCode), Count, baked.data());
        if (used > 0) break;
        if (height >= 4096) {
            error = "glyphs do not fit an atlas of 4096 rows";
            return false;
        }
        height *= 2;
    }

    // White texels whose alpha is the coverage; rows flipped to the bottom-first order.
    auto atlas = std::make_shared<Texture>(width, height, false);
    atlas->name = "Font atlas";
    atlas->wrapMode = TextureWrap::Clamp;
    atlas->filterMode = TextureFilter::Bilinear;
    auto& texels = atlas->mutableData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &texels[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)) *
                                 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        }
    atlas->Apply(false);

    _glyphs.assign(Count, Glyph());
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int i = 0; i < Count; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
        Glyph& g = _glyphs[static_cast<size_t>(i)];
        float gw = static_cast<float>(b.x1 - b.x0), gh = static_cast<float>(b.y1 - b.y0);
        g.box = {b.xoff, -b.yoff - gh, gw, gh};
        g.uv = {static_cast<float>(b.x0) / w, 1.0f - static_cast<float>(b.y1) / h, gw / w, gh / h};
        g.advance = b.xadvance;
    }
    _pixelHeight = pixelHeight;
    _ascent = static_cast<float>(ascent) * impl->scale;
    _descent = static_cast<float>(descent) * impl->scale;
    _lineGap = static_cast<float>(gap) * impl->scale;
    _atlas = std::move(atlas);
    _impl = std::move(impl);
    return true;
}

const Font::Glyph& Font::Find(uint32_t codepoint) const {
    static const Glyph none;
    if (_glyphs.empty()) return none;
    // '?' is code 63 and so entry 31, since the table starts at FirstCode.
    if (codepoint < FirstCode || codepoint > LastCode) codepoint = '?';
    return _glyphs[codepoint - FirstCode];
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    if (!_impl || left > MaxCodepoint || right > MaxCodepoint) return 0.0f;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(left), static_cast<int>(right))) *
           _impl->scale;
}

} // namespace engine
