#pragma once
// The game's window: resizable, high-DPI aware, with a GL 3.3 core context (ES 3.0 when the
// driver offers no desktop GL). Feeds the engine's Screen, Input and Application: drawable
// size and DPI, the mouse as the primary pointer and one touch, real touches as touches,
// focus loss and a hidden window (a minimised window, a page in a background tab) as pause
// until both are over, and the close button and Escape as quit. In the browser the window is
// the page's canvas, sized by the page's CSS times the device pixel ratio.
#include "SdlAudioOutput.h"
#include "core/Vec2.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace engine {
class Application;
}

namespace platform {

class SdlWindow {
public:
    /// Without a display SDL falls back to a video driver that draws nowhere ("offscreen",
    /// "dummy"): a window there is invisible to a player, but fine for tests of the window.
    enum class Display { Required, OffscreenAllowed };

    /// Null, with `error` set, when no window or context can be opened, or when the window
    /// could not be seen and the display is required.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height,
                                           std::string& error, Display display = Display::Required);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Handles every pending event for `app`.
    void PumpEvents(engine::Application& app);
    void Present();
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }
    /// The sound device opened with the window (null: none opened, the game plays silent); the
    /// window hands it to the application it pumps events for.
    SdlAudioOutput* audio() const { return _audio.get(); }

private:
    SdlWindow() = default;
    void UpdateSize();
    /// Window points to drawable pixels, origin bottom-left.
    void ToPixels(float x, float y, float& px, float& py) const;
    static constexpr unsigned PauseFocus = 1, PauseHidden = 2;
    void SetPause(engine::Application& app, unsigned reason, bool on);
    /// While CornerKey is held with the mouse button down, four fingers rest in the screen's
    /// corners in place of the mouse's (so four-corner gestures can be tried without a touch
    /// screen).
    void UpdateCornerFingers();

public:
    static constexpr SDL_Keycode CornerKey = SDLK_c;
    static constexpr int CornerFingers[4] = {-1, -2, -3, -4};

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    int _drawableWidth = 1, _drawableHeight = 1;
    bool _mouseDown = false;
    engine::Vec2 _mouse{}; // the mouse's last position in drawable pixels
    bool _cornerKeyHeld = false, _cornerFingersDown = false;
    unsigned _pauseReasons = 0;
    std::unique_ptr<SdlAudioOutput> _audio;
    engine::Application* _audioFor = nullptr; // the application given _audio
};

} // namespace platform
