/*
 * Checks the path from a font file to placed glyphs: baking an atlas, decoding UTF-8, breaking
 * lines, aligning the block, and the Text component that holds a layout. Most expectations are
 * computed from the font's own metrics or from a width measured with the same font, so they don't
 * depend on fixed glyph sizes. Coordinates grow upwards, so a lower line has a smaller y.
 */
#include "ui/TextLayout.h"
#include "engine/ui/UiTestKit.h"
#include "resources/Resources.h"
#include "ui/Text.h"

#include <algorithm>

using namespace engine;

class TextLayoutTest : public GameTest {
protected:
    TextLayoutTest() : font(Resources::Load<Font>(Text::DefaultFont)) {}

    // Measures a string on a single line: wrapping is off and the box is far wider than any text
    // used here, so only a newline could split it. Tests use the result to choose box widths that
    // force a known break.
    float Width(const std::string& s, float size) {
        TextLayout l;
        l.Build(*font, s, size, {100000, 1000}, TextAnchor::UpperLeft, false);
        return l.lines().at(0).width;
    }
    // Left edge of the leftmost glyph quad, which includes the glyph's own offset from the pen and
    // so need not be the line's start. Without quads it returns the large starting value.
    static float MinX(const TextLayout& l) {
        float m = 1e9f;
        for (const auto& q : l.quads())
            m = std::min(m, q.rect.x);
        return m;
    }
    static float MaxY(const TextLayout& l) {
        float m = -1e9f;
        for (const auto& q : l.quads())
            m = std::max(m, q.rect.yMax());
        return m;
    }

    std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, TheDefaultFontBakesAnAtlasWithMetrics) {
    ASSERT_TRUE(font);
    EXPECT_GT(font->ascent(), 0.0f);
    EXPECT_LT(font->descent(), 0.0f);
    EXPECT_NEAR(font->ascent() - font->descent(), font->pixelHeight(), 1.0f);
    ASSERT_TRUE(font->atlas());
    // 'M' is wider than 'i', and its coverage reached the atlas.
    EXPECT_GT(font->Find('M').advance, font->Find('i').advance);
    // The bar of 'I' covers the middle of its box in the atlas.
    const Font::Glyph& bar = font->Find('I');
    const Texture& atlas = *font->atlas();
    // The glyph's uv rectangle is a fraction of the atlas, so its centre is scaled by the atlas
    // size to reach a texel.
    int x = static_cast<int>((bar.uv.x + bar.uv.width * 0.5f) * static_cast<float>(atlas.width()));
    int y = static_cast<int>((bar.uv.y + bar.uv.height * 0.5f) * static_cast<float>(atlas.height()));
    EXPECT_GT(atlas.GetPixel(x, y).a, 0.9f);
    EXPECT_EQ(atlas.GetPixel(0, 0).a, 0.0f);
    // Compares addresses: a missing character must give the very glyph stored for '?', not a
    // lookalike.
    EXPECT_EQ(&font->Find(0x4E00), &font->Find('?')); // outside the baked range
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheBox) {
    const Vec2 box{400, 300};
    const float size = 48;
    const float w = Width("Hi", size);
    TextLayout layouts[9];
    for (int a = 0; a < 9; ++a)
        layouts[a].Build(*font, "Hi", size, box, static_cast<TextAnchor>(a), true);
    // Taking the upper-left layout as the base cancels the offset of 'H' from the pen, so the
    // other anchors differ from it only by the free space in the box.
    const float left = MinX(layouts[0]);
    const float block = layouts[0].lineHeight();
    for (int a = 0; a < 9; ++a) {
        // The anchor values run row by row from the top left. Value 5 is column 2, row 1: the line
        // moves right by all the free width and down by half the free height.
        const int column = a % 3, row = a / 3;
        float expectX = left + (column == 0 ? 0.0f : column == 1 ? (box.x - w) * 0.5f : box.x - w);
        EXPECT_NEAR(MinX(layouts[a]), expectX, 0.01f) << "anchor " << a;
        float shift = row == 0 ? 0.0f : row == 1 ? (box.y - block) * 0.5f : box.y - block;
        EXPECT_NEAR(MaxY(layouts[a]), MaxY(layouts[0]) - shift, 0.01f) << "anchor " << a;
    }
    // The top line's glyphs stay inside the box below its top edge.
    EXPECT_LE(MaxY(layouts[0]), box.y);
    EXPECT_GT(MaxY(layouts[0]), box.y - block);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheLastFittingSpace) {
    const float size = 40;
    struct Case {
        std::string text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // The cases below add one unit to measured widths so that rounding can't push the last fitting
    // word or letter over the edge.
    const float twoWords = Width("alpha beta", size);
    const Case cases[] = {
        {"alpha beta gamma", twoWords + 1, true, {"alpha beta", "gamma"}},
        {"alpha beta gamma", twoWords + 1, false, {"alpha beta gamma"}},
        {"a\nb\n\nc", 1000, true, {"a", "b", "", "c"}},
        {"alpha beta", 100000, true, {"alpha beta"}},
        // A word wider than the box breaks where it overflows.
        {"abcdefghij", Width("abcde", size) + 1, true, {"abcde", "fghij"}},
    };
    for (const Case& c : cases) {
        TextLayout l;
        l.Build(*font, c.text, size, {c.width, 1000}, TextAnchor::UpperLeft, c.wrap);
        // A line's begin and end are byte offsets into the source text, with end exclusive. The
        // space or newline at a break falls in neither neighbour, so "alpha beta gamma" gives
        // "alpha beta" and "gamma".
        std::vector<std::string> got;
        for (const auto& line : l.lines())
            got.push_back(c.text.substr(line.begin, line.end - line.begin));
        EXPECT_EQ(got, c.lines) << c.text;
        // Lines of a single character are left out, since they can't be broken any further to fit.
        for (const auto& line : l.lines())
            if (c.wrap && line.end - line.begin > 1) {
                EXPECT_LE(line.width, c.width) << c.text;
            }
    }
    // Each line sits one line height below the last.
    TextLayout l;
    l.Build(*font, "A\nA", size, {1000, 1000}, TextAnchor::UpperLeft, true);
    ASSERT_EQ(l.quads().size(), 2u);
    // Both lines hold the same glyph, so its offset from the baseline cancels and only the line
    // spacing remains.
    EXPECT_NEAR(l.quads()[0].rect.y - l.quads()[1].rect.y, l.lineHeight(), 0.01f);
    EXPECT_NEAR(l.lineHeight(),
                (font->ascent() - font->descent() + font->lineGap()) * size / font->pixelHeight(), 1e-4f);
}

TEST_F(TextLayoutTest, Utf8DecodesLatinLettersAndReplacesMalformedBytes) {
    std::vector<uint32_t> codes;
    // The bytes C3 A9 carry the bits 3 and 0x29, and 3 * 64 + 0x29 is 0xE9. The vector is reused
    // between calls, so each call has to replace its contents.
    DecodeUtf8("Caf\xC3\xA9", codes);
    EXPECT_EQ(codes, (std::vector<uint32_t>{'C', 'a', 'f', 0xE9}));
    DecodeUtf8("a\xC3", codes); // cut short
    EXPECT_EQ(codes, (std::vector<uint32_t>{'a', 0xFFFD}));
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    DecodeUtf8("\xFF"
               "b",
               codes);
    EXPECT_EQ(codes, (std::vector<uint32_t>{0xFFFD, 'b'}));
    EXPECT_GT(font->Find(0xE9).box.height, font->Find('e').box.height); // the accent rises above
}

TEST_F(TextLayoutTest, BytesThatAreNoFontAreRefused) {
    Font f;
    std::string error;
    EXPECT_FALSE(f.Bake(std::vector<uint8_t>(64, 0x5A), 32, error));
    EXPECT_EQ(error, "not a TrueType font");
    EXPECT_EQ(f.Find('A').advance, 0.0f); // nothing baked, nothing drawn
}

TEST_F(TextLayoutTest, ATextRelaysOutOnlyWhenSomethingChanged) {
    Canvas* canvas = uitest::MakeCanvas(scene());
    SceneObject* o = uitest::MakeElement(scene(), &canvas->sceneObject(), "Label",
                                         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 200}});
    auto* text = o->AddComponent<Text>();
    text->SetText("Hello");
    const TextLayout* l = text->Layout();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->quads().size(), 5u);
    text->SetText("Hello world");
    EXPECT_EQ(text->Layout()->quads().size(), 10u); // the space draws nothing
    // The size keeps its old value and the alignment is assigned without a call to the text, so
    // the next Layout() has to notice the new alignment by itself.
    o->GetComponent<RectTransform>()->sizeDelta = {600, 200};
    text->alignment = TextAnchor::MiddleCenter;
    // The expected edge is half the free width plus the left offset of 'H', scaled from the baked
    // pixel height to the font size.
    float centred = MinX(*text->Layout());
    EXPECT_NEAR(centred,
                (600 - Width("Hello world", text->fontSize)) * 0.5f +
                    font->Find('H').box.x * text->fontSize / font->pixelHeight(),
                0.01f);
}
