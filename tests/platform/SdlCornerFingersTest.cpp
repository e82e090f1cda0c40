// The desktop's stand-in for four fingers in the screen's corners: the corner key held with the
// mouse button puts them down in place of the mouse's finger; letting go of either lifts them.
#include "ads/AdManager.h"
#include "services/AdMediationSdk.h"
#include "support/GameTest.h"

#include "core/Screen.h"
#include "sdl/SdlWindow.h"

#include <algorithm>

using namespace engine;

namespace {

class SdlCornerFingersTest : public GameTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string error;
        window =
            platform::SdlWindow::Open("test", 100, 50, error, platform::SdlWindow::Display::OffscreenAllowed);
        ASSERT_NE(window, nullptr) << error;
    }
    ~SdlCornerFingersTest() override {
        window.reset();
        Screen::SetSize(1080, 1920);
    }
    void Send(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            e.key.keysym.sym = platform::SdlWindow::CornerKey;
        } else {
            e.button.x = 50;
            e.button.y = 25;
            e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
        window->PumpEvents(*app);
    }
    int Corners(TouchPhase phase) const {
        int n = 0;
        for (const Touch& t : Input::touches())
            if (t.fingerId < 0 && t.phase == phase) ++n;
        return n;
    }
    std::unique_ptr<platform::SdlWindow> window;
};

TEST_F(SdlCornerFingersTest, TheKeyHeldWithTheMouseAddsAFingerInEachCorner) {
    Send(SDL_KEYDOWN); // the key alone adds nothing
    EXPECT_EQ(Input::touchCount(), 0);
    Send(SDL_MOUSEBUTTONDOWN);
    ASSERT_EQ(Input::touchCount(), 4); // the four corners, and not the mouse
    EXPECT_EQ(Corners(TouchPhase::Began), 4);
    bool seen[4] = {};
    for (const Touch& t : Input::touches()) {
        if (t.fingerId >= 0) continue;
        const bool right = t.position.x > 50, top = t.position.y > 25;
        EXPECT_TRUE(t.position.x < 5 || t.position.x > 95) << t.position.x;
        EXPECT_TRUE(t.position.y < 5 || t.position.y > 45) << t.position.y;
        seen[(right ? 1 : 0) + (top ? 2 : 0)] = true;
    }
    EXPECT_TRUE(std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; }));

    Input::EndFrame();
    Send(SDL_KEYUP); // letting go of the key lifts the corners, the mouse stays
    EXPECT_EQ(Corners(TouchPhase::Ended), 4);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 1);

    Send(SDL_KEYDOWN); // and the key again, with the mouse still down, puts them back
    EXPECT_EQ(Corners(TouchPhase::Began), 4);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 4) << "the mouse's finger came back with the corners";
    Send(SDL_MOUSEBUTTONUP); // the mouse released lifts everything
    EXPECT_EQ(Corners(TouchPhase::Ended), 4);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlCornerFingersTest, MouseMovesWhileTheCornersRestLeaveThemAlone) {
    Send(SDL_MOUSEBUTTONDOWN);
    Send(SDL_KEYDOWN);
    Input::EndFrame();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 10;
    e.motion.state = SDL_BUTTON_LMASK;
    SDL_PushEvent(&e);
    window->PumpEvents(*app);
    EXPECT_EQ(Input::touchCount(), 4);
    EXPECT_EQ(Corners(TouchPhase::Stationary), 4);
    Send(SDL_KEYUP); // the mouse's finger comes back where the mouse now is
    Input::EndFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 10.0f, 0.5f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 40.0f, 0.5f);
}

TEST_F(SdlCornerFingersTest, HeldTenSecondsTheyOpenTheMediationDebugger) {
    engine::AdMediationSdk& sdk = engine::AdMediationSdk::Of(scene());
    {
        Scene::WakeBatch batch(scene());
        auto* ads = Create("Ads")->AddComponent<game::AdManager>();
        // no keys: the gesture needs none
        ads->UseConfig(std::make_unique<game::Secret::SecretConfig>());
    }
    Send(SDL_KEYDOWN);
    Send(SDL_MOUSEBUTTONDOWN);
    int opened = -1;
    for (int frame = 1; frame <= 630 && opened < 0; ++frame) {
        Step();
        window->PumpEvents(*app); // nothing new: the key and the button stay held
        if (sdk.mediationDebuggerRequests() > 0) opened = frame;
    }
    EXPECT_GE(opened, 600) << "opened before ten seconds";
    EXPECT_LE(opened, 602) << "never opened, or late";
}

} // namespace
