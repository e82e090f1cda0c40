// Readable textures: pixels, mip levels, read-back from the active render target.
#include "support/GameTest.h"

#include "render/RenderTexture.h"

#include <algorithm>
#include <string>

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

// Each mip texel is the rounded mean of the 2 × 2 block under it, the last row or column
// repeated where a level is odd: whatever the sizes, every byte of every level.
TEST(Texture, EveryMipTexelIsTheRoundedMeanOfItsBlock) {
    const struct { int w, h; } sizes[] = {{16, 16}, {12, 4}, {6, 10}, {5, 3}, {1, 8}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        Texture t(size.w, size.h, true);
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                t.SetPixel(x, y,
                           {float((x * 71 + y * 13) % 256) / 255.0f, float((x * 5 + y * 97) % 256) / 255.0f,
                            float((x * 29 + y * 3 + 7) % 256) / 255.0f,
                            float((x * 131 + y * 61) % 256) / 255.0f});
        t.Apply(true);
        int w = size.w, h = size.h, wrong = 0;
        for (int level = 1; level < t.mipmapCount(); ++level) {
            const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            const std::vector<uint8_t>& src = t.data(level - 1);
            const std::vector<uint8_t>& got = t.data(level);
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    for (int ch = 0; ch < 4; ++ch) {
                        int sum = 0;
                        for (int oy = 0; oy < 2; ++oy)
                            for (int ox = 0; ox < 2; ++ox)
                                sum += src[size_t(
                                    (std::min(h - 1, 2 * y + oy) * w + std::min(w - 1, 2 * x + ox)) * 4 +
                                    ch)];
                        wrong += got[size_t((y * nw + x) * 4 + ch)] == (sum + 2) / 4 ? 0 : 1;
                    }
            w = nw;
            h = nh;
        }
        EXPECT_EQ(wrong, 0);
    }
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
