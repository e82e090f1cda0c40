// Damaged font files are refused before the rasteriser reads them: one error naming the file and
// what is wrong, no font, and text goes on without it. The damage is done here to the real
// font's bytes; the undamaged font bakes the atlas the rasteriser bakes from it directly.
#include "support/GameTest.h"

#include "engine/ui/UiTestKit.h"
#include "ui/Font.h"
#include "ui/FontValidator.h"
#include "ui/Text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

using namespace engine;

namespace {

using FontBytes = std::vector<uint8_t>;

FontBytes RealFont() {
    std::ifstream in(ROLLPAINT_CONTENT_DIR "/Fonts/DejaVuSans.ttf", std::ios::binary);
    return FontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t ReadU16(const FontBytes& f, size_t at) {
    return static_cast<uint32_t>(f.at(at) << 8 | f.at(at + 1));
}
uint32_t ReadU32(const FontBytes& f, size_t at) {
    return ReadU16(f, at) << 16 | ReadU16(f, at + 2);
}
void WriteU16(FontBytes& f, size_t at, uint32_t v) {
    f.at(at) = static_cast<uint8_t>(v >> 8);
    f.at(at + 1) = static_cast<uint8_t>(v);
}
void WriteU32(FontBytes& f, size_t at, uint32_t v) {
    WriteU16(f, at, v >> 16);
    WriteU16(f, at + 2, v & 0xFFFF);
}

/// The directory entry of a table (its offset field is at +8, its length at +12).
size_t Entry(const FontBytes& f, const char* tag) {
    for (size_t i = 0, n = ReadU16(f, 4); i < n; ++i)
        if (std::memcmp(&f.at(12 + 16 * i), tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "the real font has no table " << tag;
    return 0;
}
size_t TableAt(const FontBytes& f, const char* tag) {
    return ReadU32(f, Entry(f, tag) + 8);
}

/// Points every cmap encoding record at the first subtable of `format`; its offset in the file.
size_t UseCmapFormat(FontBytes& f, uint32_t format) {
    const size_t cmap = TableAt(f, "cmap");
    uint32_t chosen = 0;
    for (size_t i = 0, n = ReadU16(f, cmap + 2); i < n && !chosen; ++i)
        if (ReadU16(f, cmap + ReadU32(f, cmap + 8 + 8 * i)) == format) chosen = ReadU32(f, cmap + 8 + 8 * i);
    EXPECT_NE(chosen, 0u) << "the real font has no cmap format " << format;
    for (size_t i = 0, n = ReadU16(f, cmap + 2); i < n; ++i)
        WriteU32(f, cmap + 8 + 8 * i, chosen);
    return cmap + chosen;
}

/// The glyph record of a code point, found through the font's format 4 subtable.
size_t GlyphRecord(FontBytes& f, uint32_t code) {
    const size_t map = UseCmapFormat(f, 4);
    const uint32_t segments = ReadU16(f, map + 6) / 2;
    uint32_t glyph = 0;
    for (uint32_t i = 0; i < segments; ++i) {
        uint32_t last = ReadU16(f, map + 14 + 2 * i), first = ReadU16(f, map + 16 + 2 * segments + 2 * i);
        if (code < first || code > last) continue;
        EXPECT_EQ(ReadU16(f, map + 16 + 6 * segments + 2 * i), 0u) << "a delta segment expected";
        glyph = (code + ReadU16(f, map + 16 + 4 * segments + 2 * i)) & 0xFFFF;
    }
    const size_t loca = TableAt(f, "loca"); // the real font's offsets are 32-bit
    return TableAt(f, "glyf") + ReadU32(f, loca + 4 * glyph);
}

struct FontDamage {
    const char* name;
    std::function<void(FontBytes&)> damage;
    const char* error; // a part of the one error line
};

const FontDamage FontDamages[] = {
    {"EmptyFile", [](FontBytes& f) { f.clear(); }, "not a TrueType font"},
    {"CutTo12Bytes", [](FontBytes& f) { f.resize(12); }, "the table directory lies past the end of the file"},
    {"CutTo108Bytes", [](FontBytes& f) { f.resize(108); },
     "the table directory lies past the end of the file"},
    {"CutTo1000Bytes", [](FontBytes& f) { f.resize(1000); }, "table GDEF lies past the end of the file"},
    {"CutTo100KB", [](FontBytes& f) { f.resize(100000); }, "table glyf lies past the end of the file"},
    {"CutByOneByte", [](FontBytes& f) { f.pop_back(); }, "table prep lies past the end of the file"},
    {"OnlyTheDirectoryIn108Bytes",
     [](FontBytes& f) {
         // Six tables, each at an offset past the end of the 108 bytes.
         WriteU16(f, 4, 6);
         f.resize(108);
     },
     "table FFTM lies past the end of the file"},
    {"GlyfOffsetPastTheEnd",
     [](FontBytes& f) { WriteU32(f, Entry(f, "glyf") + 8, static_cast<uint32_t>(f.size())); },
     "table glyf lies past the end of the file"},
    {"HeadMissing", [](FontBytes& f) { std::memcpy(&f[Entry(f, "head")], "hexx", 4); },
     "table head is missing"},
    {"CffOutlines", [](FontBytes& f) { std::memcpy(&f[Entry(f, "glyf")], "CFF ", 4); },
     "only TrueType outlines are supported"},
    {"Format4SegmentCountTooBig", [](FontBytes& f) { WriteU16(f, UseCmapFormat(f, 4) + 6, 0xFFFE); },
     "format 4 subtable: its 32767 segments lie past the end of the table"},
    {"Format4SearchPastTheSegments", [](FontBytes& f) { WriteU16(f, UseCmapFormat(f, 4) + 12, 0xFFF0); },
     "format 4 subtable: its search fields do not fit"},
    {"Format12GroupsPastTheEnd", [](FontBytes& f) { WriteU32(f, UseCmapFormat(f, 12) + 12, 0x01000000); },
     "format 12 subtable lies past the end of the table"},
    {"Format6CountPastTheEnd",
     [](FontBytes& f) {
         size_t map = UseCmapFormat(f, 4);
         WriteU16(f, map, 6);
         WriteU16(f, map + 8, 0xFFFF);
     },
     "format 6 subtable lies past the end of the table"},
    {"UnknownCmapFormat", [](FontBytes& f) { WriteU16(f, UseCmapFormat(f, 12), 8); },
     "table cmap: format 8 subtable is not supported"},
    {"CmapFormat2", [](FontBytes& f) { WriteU16(f, UseCmapFormat(f, 12), 2); },
     "table cmap: format 2 subtable is not supported"},
    {"CmapMapsPastTheGlyphs", [](FontBytes& f) { WriteU32(f, UseCmapFormat(f, 12) + 16 + 8, 0x7FFF0000); },
     "past the font's 6253 glyphs"},
    {"LocaOutOfOrder", [](FontBytes& f) { WriteU32(f, TableAt(f, "loca") + 4 * 37, 0); },
     "table loca: glyph 37 starts before the glyph before it"},
    {"LocaPastTheGlyfTable",
     [](FontBytes& f) {
         size_t loca = TableAt(f, "loca"), glyphs = ReadU16(f, TableAt(f, "maxp") + 4);
         WriteU32(f, loca + 4 * glyphs, ReadU32(f, Entry(f, "glyf") + 12) + 4);
     },
     "table glyf: glyph 6252 lies past the end of the table"},
    {"GlyphPointCountTooBig",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 'A');
         WriteU16(f, g + 10 + 2 * (ReadU16(f, g) - 1), 0xFFF0);
     },
     "its point flags lie past the end of the glyph"},
    {"GlyphInstructionsTooLong",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 'A');
         WriteU16(f, g + 10 + 2 * ReadU16(f, g), 0xFFFF);
     },
     "its instructions lie past the end of the glyph"},
    {"GlyphContourEndsOutOfOrder",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 'B');
         WriteU16(f, g + 10, 0xFFFF);
     },
     "its contour ends are out of order"},
    {"CompoundGlyphContainsItself",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 0xC0); // A with grave: a compound glyph
         ASSERT_LT(static_cast<int16_t>(ReadU16(f, g)), 0);
         size_t loca = TableAt(f, "loca"), glyf = TableAt(f, "glyf");
         uint32_t self = 0;
         while (glyf + ReadU32(f, loca + 4 * self) != g)
             ++self;
         WriteU16(f, g + 12, self);
     },
     "contains itself"},
    {"CompoundComponentMissing",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 0xC0);
         WriteU16(f, g + 12, 0xFFFF);
     },
     "its component glyph 65535 does not exist"},
    {"CompoundPlacedByPoints",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 0xC0);
         WriteU16(f, g + 10, ReadU16(f, g + 10) & ~2u);
     },
     "components placed by matching points are not supported"},
    // Found by font_fuzzer: a negative scale gives glyph boxes of negative width to the rasteriser.
    {"AscentBelowDescent", [](FontBytes& f) { WriteU16(f, TableAt(f, "hhea") + 4, 0xFE00); },
     "table hhea: the ascent is not above the descent"},
    {"GlyphWiderThanTheAtlas",
     [](FontBytes& f) {
         size_t g = GlyphRecord(f, 'A');
         WriteU16(f, g + 2, 0x8000); // xMin -32768
         WriteU16(f, g + 6, 0x7FFF); // xMax 32767
     },
     "the glyph of U+0041 is"},
    {"HmtxTooShort", [](FontBytes& f) { WriteU32(f, Entry(f, "hmtx") + 12, 8); },
     "table hmtx: the metrics of 6253 glyphs"},
    {"GposPairSetPastTheEnd", [](FontBytes& f) { WriteU32(f, Entry(f, "GPOS") + 12, 4096); },
     "table GPOS: lookup"},
    {"KernPairsPastTheEnd",
     [](FontBytes& f) {
         std::memcpy(&f[Entry(f, "GPOS")], "GPOX", 4); // the kern table is read only without GPOS
         WriteU32(f, Entry(f, "kern") + 12, 64);
     },
     "table kern: its pairs lie past the end of the table"},
};

} // namespace

class FontDamageTest : public GameTest {
protected:
    FontDamageTest() {
        base = std::filesystem::temp_directory_path() /
               ("rollpaint_fonts_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "Fonts");
        Resources::SetContentRoot(base);
    }
    ~FontDamageTest() override { std::filesystem::remove_all(base); }

    /// A font asset named `name` over the file Fonts/<name>.ttf holding `bytes`.
    void WriteFont(const std::string& name, const FontBytes& bytes) {
        std::ofstream(base / "Fonts" / (name + ".json"))
            << R"({"asset": "Font", "file": "Fonts/)" << name << R"(.ttf", "pixelHeight": 48})";
        std::ofstream out(base / "Fonts" / (name + ".ttf"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /// Loading Fonts/<name> gives no font and one error naming its file and containing `what`.
    void ExpectRefused(const std::string& name, const std::string& what) {
        log.Clear();
        EXPECT_EQ(Resources::Load<Font>("Fonts/" + name), nullptr);
        auto errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("\"Fonts/" + name + ".ttf\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(what), std::string::npos) << "missing \"" << what << "\" in " << errors[0];
    }

    std::filesystem::path base;
};

TEST_F(FontDamageTest, EveryDamagedFontIsRefusedWithOneErrorNamingIt) {
    const FontBytes real = RealFont();
    ASSERT_GT(real.size(), 100000u);
    for (const FontDamage& d : FontDamages) {
        SCOPED_TRACE(d.name);
        FontBytes bytes = real;
        d.damage(bytes);
        WriteFont(d.name, bytes);
        ExpectRefused(d.name, d.error);
    }
    // The same bytes baked directly give the same errors, and the font keeps what it had.
    Font font;
    std::string error;
    ASSERT_TRUE(font.Bake(real, 48, error)) << error;
    const float advance = font.Find('A').advance;
    for (const FontDamage& d : FontDamages) {
        FontBytes bytes = real;
        d.damage(bytes);
        EXPECT_FALSE(font.Bake(bytes, 48, error)) << d.name;
        EXPECT_NE(error.find(d.error), std::string::npos) << d.name << ": " << error;
        EXPECT_EQ(font.Find('A').advance, advance);
    }
}

TEST_F(FontDamageTest, AFontPathThatIsADirectoryIsAReadError) {
    std::filesystem::create_directories(base / "Fonts" / "Folder.ttf");
    std::ofstream(base / "Fonts" / "Folder.json") << R"({"asset": "Font", "file": "Fonts/Folder.ttf"})";
    ExpectRefused("Folder", "font file \"Fonts/Folder.ttf\" is not a regular file");
}

TEST_F(FontDamageTest, TextWithADamagedDefaultFontDrawsNothing) {
    FontBytes bytes = RealFont();
    bytes.resize(100000);
    WriteFont("DejaVuSans", bytes);
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* o = uitest::MakeElement(scene(), &canvas->sceneObject(), "Label",
                                         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 200}});
    auto* text = o->AddComponent<Text>();
    text->SetText("Hello");
    EXPECT_EQ(text->Layout(), nullptr);
    Step(3);
    EXPECT_EQ(log.Count("[Text] "), 1u);
    EXPECT_EQ(log.Count("table glyf lies past the end of the file"), 1u);
}

TEST_F(FontDamageTest, TheRealFontBakesTheAtlasTheRasteriserBakes) {
    const FontBytes real = RealFont();
    EXPECT_EQ(FontValidator::Check(real.data(), real.size(), Font::FirstCode, Font::LastCode), "");
    Font font;
    std::string error;
    ASSERT_TRUE(font.Bake(real, 48, error)) << error;

    const int count = static_cast<int>(Font::LastCode - Font::FirstCode + 1);
    std::vector<stbtt_bakedchar> baked(static_cast<size_t>(count));
    int width = 512, height = 256;
    std::vector<unsigned char> coverage;
    for (;; height *= 2) {
        coverage.assign(static_cast<size_t>(width * height), 0);
        if (stbtt_BakeFontBitmap(real.data(), 0, 48, coverage.data(), width, height, 32, count,
                                 baked.data()) > 0)
            break;
    }
    const auto& atlas = *font.atlas();
    ASSERT_EQ(atlas.width(), width);
    ASSERT_EQ(atlas.height(), height);
    const auto& texels = atlas.data();
    size_t differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += texels[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                                 static_cast<size_t>(x)) *
                                    4 +
                                3] != coverage[static_cast<size_t>(y * width + x)];
    EXPECT_EQ(differing, 0u);
    const stbtt_bakedchar& a = baked['A' - 32];
    EXPECT_EQ(font.Find('A').advance, a.xadvance);
    EXPECT_EQ(font.Find('A').box.width, static_cast<float>(a.x1 - a.x0));
}
