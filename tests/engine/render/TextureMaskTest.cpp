// Mask textures from content: white with alpha in ninths, rows from the top; malformed masks
// are refused with one error naming the file and what is wrong.
#include "support/ExpectColor.h"
#include "support/GameTest.h"

#include "render/Texture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// Writes small mask files into a folder of its own and loads them as textures through Resources.
// One test reads single texels to pin down the row order and the alpha scale. Another loads files
// with mistakes and expects null and a single error for each. The last test uses the plain
// GameTest fixture, so it samples the brush splat without changing the content root.
class TextureMaskTest : public GameTest {
protected:
    TextureMaskTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        base = std::filesystem::temp_directory_path() /
               ("rollpaint_mask_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        Resources::SetContentRoot(base);
    }
    ~TextureMaskTest() override { std::filesystem::remove_all(base); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(base / (name + ".json"), std::ios::binary) << text;
    }
    std::filesystem::path base;
};

TEST_F(TextureMaskTest, RowsRunFromTheTopAndDigitsAreNinthsOfAlpha) {
    Write("Mask",
          R"({"asset": "Texture", "width": 3, "height": 2, "wrap": "Clamp", "alpha": ["900", "039"]})");
    auto t = Resources::Load<Texture>("Mask");
    ASSERT_NE(t, nullptr);
    // The message is only put together when the check fails, so Messages()[0] is not read from an
    // empty log.
    EXPECT_TRUE(log.entries().empty()) << log.Messages()[0];
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->wrapMode, TextureWrap::Clamp);
    EXPECT_TRUE(t->hasMipChain());
    // GetPixel counts y from the bottom, so the first row, "900", is y = 1 and "039" is y = 0. The
    // 3 at (1, 0) therefore gives an alpha of 3/9.
    ExpectColor(t->GetPixel(0, 1), {1, 1, 1, 1});
    ExpectColor(t->GetPixel(1, 1), {1, 1, 1, 0});
    ExpectColor(t->GetPixel(1, 0), {1, 1, 1, 3.0f / 9.0f}, 0.01f);
    ExpectColor(t->GetPixel(2, 0), {1, 1, 1, 1});
}

TEST_F(TextureMaskTest, MalformedMasksAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // In the fourth file the empty alpha list does not match the height either, yet the size is
    // what must be reported, and with one error only.
    const Case cases[] = {
        {R"({"asset": "Texture", "width": 2, "height": 2, "alpha": ["99"]})", "1 rows for a height of 2"},
        {R"({"asset": "Texture", "width": 2, "height": 1, "alpha": ["999"]})", "row 0 has 3 texels"},
        {R"({"asset": "Texture", "width": 2, "height": 1, "alpha": ["9x"]})", "'x' at 1"},
        {R"({"asset": "Texture", "width": 0, "height": 1, "alpha": []})", "between 1 and 1024"},
        {R"({"asset": "Texture", "width": 1, "height": 1, "wrap": "Mirror", "alpha": ["9"]})", "wrap"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string name = "Bad" + std::to_string(i++);
        Write(name, c.text);
        log.Clear();
        EXPECT_EQ(Resources::Load<Texture>(name), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].find(name), std::string::npos) << log.Messages()[0];
        EXPECT_NE(log.Messages()[0].find(c.reason), std::string::npos) << log.Messages()[0];
    }
}

TEST_F(GameTest, TheBrushSplatIsOpaqueInTheMiddleAndClearAtTheEdges) {
    auto t = Resources::Load<Texture>("Textures/BrushSplat");
    ASSERT_NE(t, nullptr);
    // Clamp repeats the border texels outside the texture, so a clear border keeps the splat from
    // smearing beyond its edges.
    EXPECT_EQ(t->wrapMode, TextureWrap::Clamp);
    EXPECT_NEAR(t->Sample({0.5f, 0.5f}).a, 1.0f, 1e-3f);
    for (Vec2 edge : {Vec2{0.02f, 0.5f}, Vec2{0.5f, 0.98f}, Vec2{0.02f, 0.02f}, Vec2{0.98f, 0.98f}})
        EXPECT_EQ(t->Sample(edge).a, 0.0f);
}

} // namespace
