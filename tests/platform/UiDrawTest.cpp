// The GL device drawing the UI over the 3D frame, offscreen, for both GL flavours.
#include "support/ExpectColor.h"
#include "support/GameTest.h"

#include "core/Screen.h"
#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using namespace engine;
using platform::GlApi;

namespace {

// Runs each test once per GL flavour, which GetParam hands to the context. Step renders the scene
// into the context's framebuffer and Pixel reads the result back from the device.
class UiDrawTest : public GameTest, public ::testing::WithParamInterface<GlApi> {
protected:
    static constexpr int Size = 64;

    // The context comes first because GL calls need one. The canvas's reference resolution equals
    // the output size, so layout units and pixels agree.
    void SetUp() override {
        std::string error;
        context = platform::OffscreenContext::Create(Size, Size, GetParam(), error);
        ASSERT_NE(context, nullptr) << error;
        device = platform::GlRenderDevice::Create(error);
        ASSERT_NE(device, nullptr) << error;
        device->SetOutput(context->framebuffer(), Size, Size);
        app->SetRenderDevice(device.get());
        Screen::SetSize(Size, Size);
        auto* camera = AddTo<Camera>("Camera");
        camera->backgroundColor = Color::Black();
        SceneObject* root = Create("Canvas");
        auto* canvas = root->AddComponent<Canvas>();
        canvas->referenceResolution = {Size, Size};
        root->AddComponent<RectTransform>();
        canvasRoot = root;
    }
    // The order matters: the application lets go of the device, the scene's objects go while
    // device and context still exist, and the device goes before the context its GL objects live
    // in.
    ~UiDrawTest() override {
        app->SetRenderDevice(nullptr);
        app->ResetScene();
        device.reset();
        context.reset();
        Screen::SetSize(1080, 1920);
    }
    // Anchors are fractions of the parent, and a zero sizeDelta makes the element fill exactly the
    // area between them: {0.5, 0} to {1, 1} is the right half, x from 32 to 64.
    SceneObject* Element(SceneObject* parent, Vec2 min, Vec2 max) {
        SceneObject* o = Create("Element", parent);
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = min;
        r->anchorMax = max;
        r->sizeDelta = {0, 0};
        return o;
    }
    Color Pixel(int x, int y) {
        std::vector<uint8_t> px;
        EXPECT_TRUE(device->ReadScreenPixels(x, y, 1, 1, px));
        // A failed read gives -1 in each channel, which matches none of the expected colours.
        return px.size() < 4 ? Color(-1, -1, -1, -1) : LoadTexel(px.data());
    }

    std::unique_ptr<platform::OffscreenContext> context;
    std::unique_ptr<platform::GlRenderDevice> device;
    SceneObject* canvasRoot = nullptr;
};

TEST_P(UiDrawTest, ImagesBlendOverTheFrameWithTheirGroupsAlpha) {
    Element(canvasRoot, {0, 0}, {0.5f, 1})->AddComponent<Image>()->color = {1, 0, 0, 1};
    SceneObject* faded = Element(canvasRoot, {0.5f, 0}, {1, 1});
    // Half of blue over the camera's black: 1 * 0.5 + 0 * 0.5 = 0.5 in the blue channel.
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->AddComponent<Image>()->color = {0, 0, 1, 1};
    Step();
    ExpectColor(Pixel(10, 32), {1, 0, 0, 1});
    ExpectColor(Pixel(54, 32), {0, 0, 0.5f, 1});
}

TEST_P(UiDrawTest, TextDrawsItsGlyphsFromTheAtlas) {
    Element(canvasRoot, {0, 0}, {1, 1})->AddComponent<Image>()->color = {0, 0.5f, 0, 1};
    auto* text = Element(canvasRoot, {0, 0}, {1, 1})->AddComponent<Text>();
    text->SetText("I");
    text->fontSize = 56;
    text->alignment = TextAnchor::MiddleCenter;
    Step();
    // The bar of the I is white across the middle; beside it the panel shows.
    Color bar = Pixel(Size / 2, Size / 2);
    // The panel behind has no red or blue, so high values of both can only come from the glyph. A
    // lower bound leaves room for soft glyph edges.
    EXPECT_GT(bar.r, 0.8f);
    EXPECT_GT(bar.b, 0.8f);
    ExpectColor(Pixel(8, Size / 2), {0, 0.5f, 0, 1});
}

INSTANTIATE_TEST_SUITE_P(BothApis, UiDrawTest, ::testing::Values(GlApi::Desktop33, GlApi::Es30));

} // namespace
