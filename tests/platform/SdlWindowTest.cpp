// The window's event translation, on SDL's offscreen video driver (no display needed).
#include "support/GameTest.h"

#include "core/Screen.h"
#include "sdl/SdlWindow.h"

using namespace engine;

namespace {

// Opens a 64 x 48 window for each test. The tests queue SDL events with Push and let PumpEvents
// translate them into the state of Input and of the application, which they then read.
class SdlWindowTest : public GameTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string error;
        window =
            platform::SdlWindow::Open("test", 64, 48, error, platform::SdlWindow::Display::OffscreenAllowed);
        ASSERT_NE(window, nullptr) << error;
    }
    // This body runs before the members of GameTest are destroyed, so the window goes while the
    // application still exists. The screen size is put back because opening a window changes it.
    ~SdlWindowTest() override {
        window.reset();
        Screen::SetSize(1080, 1920);
    }
    // SDL copies the event into its queue, so the argument need not outlive the call.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // SDL_Event is a union, so the member that is filled has to be the one that belongs to the
    // type: motion for a move, button for a press or release.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // A move carries the set of held buttons, a mask, where a press names a single button;
            // here it is a drag with the left one down.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    std::unique_ptr<platform::SdlWindow> window;
};

TEST_F(SdlWindowTest, FeedsScreenSizeAndTheMouseAsPointerAndTouch) {
    EXPECT_EQ(Screen::width(), 64);
    EXPECT_EQ(Screen::height(), 48);
    // SDL counts y down from the top and Input counts it up from the bottom: 48 - 20 = 28.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    window->PumpEvents(*app);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 28)); // origin bottom-left
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 28));

    // Closes the input frame of the press, so that the move is seen in a frame of its own as Moved
    // and not as Began.
    Input::EndFrame();
    Push(Mouse(SDL_MOUSEMOTION, 30, 20));
    window->PumpEvents(*app);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(30, 28));

    Input::EndFrame();
    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 20));
    window->PumpEvents(*app);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(SdlWindowTest, RealTouchesAreTouchesAndTheFirstDrivesThePointer) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    // SDL gives a finger's position as a fraction of the window: x is 0.5 * 64 = 32, y is 0.25 *
    // 48 = 12 from the top, which is 48 - 12 = 36 from the bottom.
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Push(e);
    window->PumpEvents(*app);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(32, 36));
    EXPECT_TRUE(Input::GetMouseButton());
    // The same event is sent again with only its type changed, so the release carries the finger
    // id of the press. No EndFrame comes between them: the touch reads Ended within the frame it
    // began in.
    e.type = SDL_FINGERUP;
    Push(e);
    window->PumpEvents(*app);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(SdlWindowTest, FocusPausesAndTheCloseButtonQuits) {
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    window->PumpEvents(*app);
    EXPECT_TRUE(app->paused());
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    window->PumpEvents(*app);
    EXPECT_FALSE(app->paused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window->PumpEvents(*app);
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(SdlWindowTest, EscapeQuitsAndOtherKeysDoNot) {
    const struct {
        Uint32 type;
        SDL_Keycode key;
        bool quits;
    } cases[] = {
        {SDL_KEYDOWN, SDLK_a, false},
        {SDL_KEYUP, SDLK_ESCAPE, false},
        {SDL_KEYDOWN, SDLK_ESCAPE, true},
    };
    // The cases share one application and nothing here clears a request to quit between them, so
    // the case that quits has to come last.
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        SDL_Event key{};
        key.type = c.type;
        key.key.keysym.sym = c.key;
        Push(key);
        window->PumpEvents(*app);
        EXPECT_EQ(app->quitRequested(), c.quits);
    }
}

TEST(SdlWindowDisplayTest, AWindowNobodyCanSeeIsRefusedUnlessAllowed) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    // Without the display argument the default applies, and it refuses a driver that shows
    // nothing.
    EXPECT_EQ(platform::SdlWindow::Open("test", 64, 48, error), nullptr);
    EXPECT_EQ(error, "no display to show a window on (SDL's video driver is \"offscreen\")");
    // Cleared so that a failure of the second Open would not print the message of the first.
    error.clear();
    auto window =
        platform::SdlWindow::Open("test", 64, 48, error, platform::SdlWindow::Display::OffscreenAllowed);
    EXPECT_NE(window, nullptr) << error;
    window.reset();
    Screen::SetSize(1080, 1920);
}

// A page in a background tab is hidden, and may lose and regain focus meanwhile: the game stays
// paused until it is both shown and focused.
TEST_F(SdlWindowTest, AHiddenWindowStaysPausedUntilShownWhateverTheFocusDoes) {
    Push(Window(SDL_WINDOWEVENT_HIDDEN));
    window->PumpEvents(*app);
    EXPECT_TRUE(app->paused());
    // Focus is lost and regained within one pump; it ends up present, but the window is still
    // hidden, so the pause holds.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    window->PumpEvents(*app);
    EXPECT_TRUE(app->paused());
    // The opposite half: now the window is shown and the focus is missing. Only the gain that
    // follows meets both conditions.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_SHOWN));
    window->PumpEvents(*app);
    EXPECT_TRUE(app->paused()) << "shown but still without focus";
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    window->PumpEvents(*app);
    EXPECT_FALSE(app->paused());
}

} // namespace
