// The desktop's stand-in for four fingers in the screen's corners: the corner key held with the
// mouse button adds them; letting go of either lifts them.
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
    ASSERT_EQ(Input::touchCount(), 5); // the mouse and four corners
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
    Send(SDL_MOUSEBUTTONUP); // the mouse released lifts everything
    EXPECT_EQ(Corners(TouchPhase::Ended), 4);
    Input::EndFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
