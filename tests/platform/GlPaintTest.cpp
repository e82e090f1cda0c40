// The ball's paint drawn by the GL device: the capture rig draws and copies on the GPU (nothing
// is read back per stamp), and the kept paint and the target end with the same texels as on the
// CPU compositor's path, stamp for stamp, for the sequences the paint's own tests check.
#include "support/GameTest.h"

#include "game/PaintMixer.h"
#include "game/PlayerView.h"
#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace engine;
using platform::GlApi;
using platform::GlRenderDevice;
using platform::OffscreenContext;

namespace {

/// Runs a call inside the next frame (in its Update hook), as game code calls the paint.
class GlPaintFrameCall : public Component {
public:
    std::function<void()> call;
    void Update() override {
        if (call) std::exchange(call, nullptr)();
    }
};

/// One frame of a stamp sequence: what the game does in it (null: nothing).
using PaintFrame = std::function<void(game::PaintMixer&)>;

struct PaintTexels {
    std::vector<Color> kept, shown; // the mixer's kept paint and its target
    bool keptOnDevice = false, shownOnDevice = false;
};

class GlPaintTest : public GameTest {
protected:
    ~GlPaintTest() override {
        app->SetRenderDevice(nullptr);
        app->ResetScene();
        _device.reset();
        _context.reset();
    }

    /// Plays the frames on a fresh ball, drawn by the GL device of `api` or, without one, by
    /// the null device (the CPU compositor); the texels as the last frame left them.
    PaintTexels Play(const std::vector<PaintFrame>& frames, const GlApi* api) {
        app->SetRenderDevice(nullptr);
        app->ResetScene();
        _device.reset();
        _context.reset();
        if (api) {
            std::string error;
            _context = OffscreenContext::Create(64, 64, *api, error);
            if (!_context) ADD_FAILURE() << error;
            if (_context) _device = GlRenderDevice::Create(error);
            if (!_device) {
                ADD_FAILURE() << error;
                return {};
            }
            _device->SetOutput(_context->framebuffer(), 64, 64);
            app->SetRenderDevice(_device.get());
        }
        SceneObject* o = Instantiate("Ball/Ball");
        auto* ball = o ? o->GetComponent<game::PlayerView>() : nullptr;
        if (!ball) {
            ADD_FAILURE() << "Ball/Ball did not load";
            return {};
        }
        ball->Initialize();
        game::PaintMixer& paint = *ball->paint();
        auto* call = AddTo<GlPaintFrameCall>("FrameCall");
        for (const PaintFrame& f : frames) {
            if (f) call->call = [&paint, f] { f(paint); };
            Step();
        }
        PaintTexels t;
        t.keptOnDevice = paint.mainTexture()->drawnOnDevice();
        t.shownOnDevice = paint.renderTexture()->drawnOnDevice();
        t.kept = paint.mainTexture()->GetPixels();
        t.shown = paint.renderTexture()->GetPixels();
        return t;
    }

    /// The largest difference in any channel of any texel, and where it is.
    static std::pair<float, size_t> LargestDifference(const std::vector<Color>& a,
                                                      const std::vector<Color>& b) {
        std::pair<float, size_t> worst{a.size() == b.size() ? 0.0f : 1.0f, 0};
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            float d = std::max({std::fabs(a[i].r - b[i].r), std::fabs(a[i].g - b[i].g),
                                std::fabs(a[i].b - b[i].b), std::fabs(a[i].a - b[i].a)});
            if (d > worst.first) worst = {d, i};
        }
        return worst;
    }

private:
    std::unique_ptr<OffscreenContext> _context;
    std::unique_ptr<GlRenderDevice> _device;
};

const Vec2 StampA{0.3f, 0.3f}, StampB{0.7f, 0.6f};

PaintFrame DrawAt(Vec2 uv, Color color, float scale = 0.5f) {
    return [=](game::PaintMixer& p) { p.Draw(uv, color, scale); };
}

TEST_F(GlPaintTest, TheGpuPathKeepsTheSameTexelsAsTheCpuPathWithNoReadBack) {
    struct Case {
        const char* what;
        std::vector<PaintFrame> frames;
    };
    const Case cases[] = {
        {"stamps in successive frames",
         {DrawAt(StampA, Color::Red()), DrawAt(StampB, Color::Blue()), nullptr}},
        {"two stamps in one frame",
         {[](game::PaintMixer& p) {
              p.Draw(StampA, Color::Red(), 0.5f);
              p.Draw(StampB, Color::Blue(), 0.5f);
          },
          nullptr}},
        {"a stamp then a draw and a clear in one frame",
         {DrawAt(StampA, Color::Green()), nullptr,
          [](game::PaintMixer& p) {
              p.Draw(StampB, Color::Red(), 0.5f);
              p.Clear();
          },
          nullptr}},
        {"a stamp then a clear and a draw in one frame",
         {DrawAt(StampA, Color::Green()), nullptr,
          [](game::PaintMixer& p) {
              p.Clear();
              p.Draw(StampB, Color::Blue(), 0.5f);
          },
          nullptr}},
        {"the camera resting between stamps",
         {DrawAt({0.4f, 0.5f}, Color::Red(), 0.6f), nullptr, nullptr, nullptr,
          DrawAt({0.2f, 0.3f}, Color::Blue(), 0.4f), DrawAt({0.6f, 0.3f}, {1, 0.85f, 0.1f, 1}, 0.4f), nullptr,
          nullptr}},
    };
    const GlApi apis[] = {GlApi::Desktop33, GlApi::Es30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaintTexels cpu = Play(c.frames, nullptr);
        ASSERT_FALSE(cpu.kept.empty());
        EXPECT_FALSE(cpu.keptOnDevice || cpu.shownOnDevice);
        for (GlApi api : apis) {
            SCOPED_TRACE(api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3");
            PaintTexels gpu = Play(c.frames, &api);
            // Both stayed on the GPU until these reads asked for them.
            EXPECT_TRUE(gpu.keptOnDevice);
            EXPECT_TRUE(gpu.shownOnDevice);
            // Bilinear brush sampling and rounding differ in the last bit between the two.
            auto [kept, keptAt] = LargestDifference(cpu.kept, gpu.kept);
            EXPECT_LE(kept, 0.02f) << "kept paint, texel " << keptAt;
            auto [shown, shownAt] = LargestDifference(cpu.shown, gpu.shown);
            EXPECT_LE(shown, 0.02f) << "target, texel " << shownAt;
        }
    }
}

} // namespace
