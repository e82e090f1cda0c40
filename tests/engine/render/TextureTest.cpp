// Readable textures: pixels, mip levels, read-back from the active render target.
#include "support/GameTest.h"

#include "render/RenderTexture.h"

using namespace engine;

namespace {

TEST(Texture, SetPixelsRefusesAWrongCountAndApplyAveragesMips) {
    LogCapture log;
    Texture t(4, 4, true);
    EXPECT_EQ(t.mipmapCount(), 3);
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(5, Color::Red())));
    EXPECT_TRUE(log.Contains("SetPixels got 5 colours for 4 x 4 texels"));

    std::vector<Color> px(16, Color::White());
    for (int i = 0; i < 16; i += 2)
        px[static_cast<size_t>(i)] = Color::Black(); // stripes
    ASSERT_TRUE(t.SetPixels(px));
    uint64_t before = t.version();
    t.Apply();
    EXPECT_GT(t.version(), before);
    // 2 × 2 level: each texel is half black, half white.
    EXPECT_NEAR(t.data(1)[0], 128, 1);
    EXPECT_EQ(t.data(2)[3], 255);
}

TEST(Texture, ReadPixelsCopiesFromTheActiveRenderTarget) {
    Application app;
    LogCapture log;
    RenderTexture rt(8, 8);
    rt.Create();
    rt.Fill(Color::White());
    rt.SetPixel(2, 3, Color::Red());
    Texture t(4, 4, false);
    t.Fill(Color::Black());

    // With no render target active the null device has no screen to read.
    RenderTexture::SetActive(nullptr);
    EXPECT_FALSE(t.ReadPixels(0, 0, 4, 4, 0, 0));
    EXPECT_TRUE(log.Contains("found no screen"));

    RenderTexture::SetActive(&rt);
    EXPECT_TRUE(t.ReadPixels(1, 2, 2, 2, 1, 1)); // texel (2, 3) lands on (2, 2)
    EXPECT_EQ(t.GetPixel(2, 2), Color::Red());
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    EXPECT_EQ(t.GetPixel(0, 0), Color::Black());
    EXPECT_FALSE(t.ReadPixels(6, 6, 4, 4, 0, 0)); // leaves the 8 × 8 target
    EXPECT_FALSE(t.ReadPixels(0, 0, 4, 4, 2, 2)); // does not fit in the texture
    RenderTexture::SetActive(nullptr);
}

TEST(Texture, BlitStretchesASingleTexelOverTheTarget) {
    Texture white(1, 1, false);
    white.Fill(Color::White());
    RenderTexture rt(16, 16);
    Graphics::Blit(white, rt);
    EXPECT_TRUE(rt.IsCreated());
    for (Color c : rt.GetPixels())
        EXPECT_EQ(c, Color::White());
}

TEST(Texture, DestroyedActiveTargetIsForgotten) {
    auto rt = std::make_unique<RenderTexture>(4, 4);
    RenderTexture::SetActive(rt.get());
    rt.reset();
    EXPECT_EQ(RenderTexture::active(), nullptr);
}

} // namespace
