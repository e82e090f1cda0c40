#include "SdlWindow.h"

#include "core/Log.h"
#include "core/Screen.h"
#include "input/Input.h"
#include "runtime/Application.h"

namespace platform {

using namespace engine;

namespace {
/// Mouse presses are finger 0 of the touch list; real fingers start above it.
constexpr int MouseFinger = 0;
// Keeps the low 30 bits and adds 1, so the result is never MouseFinger and cannot overflow an int:
// id 0 becomes 1 and id 5 becomes 6. Ids that differ only in higher bits share a number.
int FingerOf(SDL_FingerID id) {
    return 1 + static_cast<int>(id & 0x3fffffff);
}
} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height,
                                           std::string& error, Display display) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL cannot start its video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    // SDL can start successfully on these drivers though they show nothing, so success alone does
    // not prove there is a display. The object does not exist yet at this point, hence the
    // explicit shutdown.
    if (display == Display::Required && (driverName == "offscreen" || driverName == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to show a window on (SDL's video driver is \"" + driverName + "\")";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    struct Attempt {
        int profile, major, minor;
    };
#ifdef __EMSCRIPTEN__
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}; // WebGL2
#else
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#endif
    // SDL reads these attributes when it creates the window as well as the context, so each
    // attempt sets them first and starts with a new window. A window whose context fails is
    // destroyed before the next attempt.
    for (Attempt a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, flags);
        if (!w->_window) continue;
        w->_context = SDL_GL_CreateContext(w->_window);
        if (w->_context) break;
        SDL_DestroyWindow(w->_window);
        w->_window = nullptr;
    }
    // From here on a plain return is enough: the destructor of w closes what was opened and shuts
    // the subsystems down.
    if (!w->_context) {
        error = std::string("SDL cannot open a window with OpenGL 3.3 or ES 3.0: ") + SDL_GetError();
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    SDL_GL_SetSwapInterval(1); // the browser paces frames itself
#endif
    std::string audioError;
    // A missing audio device is not an error for the window; _audio stays null and PumpEvents
    // leaves the application's output alone.
    w->_audio = SdlAudioOutput::Open(audioError);
    if (!w->_audio) Log::Warning("[Audio] " + audioError + "; the game plays silent");
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w->_window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        Screen::SetDpi(dpi);
    // Gives Screen its size before any resize event has arrived.
    w->UpdateSize();
    return w;
}

// Order matters: the application lets go of the audio output before it is closed, and the context
// goes before its window. _audioFor is not owned here, so it is followed only after it proves to
// be the current application.
SdlWindow::~SdlWindow() {
    // The application may outlive the window: it goes back to silence rather than keep a
    // pointer to a closed device.
    if (_audioFor && Application::Current() == _audioFor && _audioFor->audioOutput() == _audio.get())
        _audioFor->SetAudioOutput(nullptr);
    _audio.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The drawable is measured in pixels and can be larger than the window's own size on high-DPI
// displays.
void SdlWindow::UpdateSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    Screen::SetSize(_drawableWidth, _drawableHeight);
}

// Scales window units to pixels and flips y. With an 800 x 600 window over a 1600 x 1200 drawable,
// (100, 50) becomes (200, 1100). A window size of 0 counts as 1 to avoid dividing by zero.
void SdlWindow::ToPixels(float x, float y, float& px, float& py) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    float sx = static_cast<float>(_drawableWidth) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(_drawableHeight) / static_cast<float>(std::max(1, wh));
    px = x * sx;
    py = static_cast<float>(_drawableHeight) - y * sy;
}

void SdlWindow::SetPause(Application& app, unsigned reason, bool on) {
    _pauseReasons = on ? (_pauseReasons | reason) : (_pauseReasons & ~reason);
    app.SetPaused(_pauseReasons != 0);
    if (_audio) _audio->SetPaused(_pauseReasons != 0);
}

void SdlWindow::PumpEvents(Application& app) {
    if (_audio && app.audioOutput() != _audio.get()) {
        app.SetAudioOutput(_audio.get());
        _audioFor = &app;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            app.Quit();
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) app.Quit();
            if (e.key.keysym.sym == CornerKey) {
                _cornerKeyHeld = true;
                UpdateCornerFingers();
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == CornerKey) {
                _cornerKeyHeld = false;
                UpdateCornerFingers();
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                UpdateSize();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SetPause(app, PauseFocus, e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
            else if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN)
                SetPause(app, PauseHidden, e.window.event == SDL_WINDOWEVENT_HIDDEN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            if (e.type != SDL_MOUSEMOTION && e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) break;
            float x = 0, y = 0;
            if (e.type == SDL_MOUSEMOTION)
                ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
            else
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
            bool left = e.type == SDL_MOUSEMOTION ? (e.motion.state & SDL_BUTTON_LMASK) != 0
                                                  : e.button.button == SDL_BUTTON_LEFT;
            _mouse = {x, y};
            if (e.type == SDL_MOUSEBUTTONDOWN && left) {
                _mouseDown = true;
                // With the corner key held the mouse becomes the four corners, not a fifth.
                if (!_cornerKeyHeld) Input::BeginTouch(MouseFinger, _mouse);
            } else if (e.type == SDL_MOUSEBUTTONUP && left && _mouseDown) {
                _mouseDown = false;
                if (!_cornerFingersDown) Input::EndTouch(MouseFinger);
            } else if (e.type == SDL_MOUSEMOTION && _mouseDown && !_cornerFingersDown) {
                Input::MoveTouch(MouseFinger, _mouse);
            }
            Input::SetPointer(_mouse, _mouseDown);
            UpdateCornerFingers();
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            float x = e.tfinger.x * static_cast<float>(_drawableWidth);
            float y = (1.0f - e.tfinger.y) * static_cast<float>(_drawableHeight);
            int id = FingerOf(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                Input::BeginTouch(id, {x, y});
            else if (e.type == SDL_FINGERMOTION)
                Input::MoveTouch(id, {x, y});
            else
                Input::EndTouch(id);
            // The first finger down also drives the primary pointer.
            if (!_mouseDown && Input::touchCount() > 0 && Input::GetTouch(0).fingerId == id)
                Input::SetPointer({x, y}, e.type != SDL_FINGERUP);
            break;
        }
        default:
            break;
        }
    }
}

void SdlWindow::UpdateCornerFingers() {
    const bool want = _cornerKeyHeld && _mouseDown;
    if (want == _cornerFingersDown) return;
    _cornerFingersDown = want;
    // The corners stand in for the mouse's finger while they rest: a gesture of exactly four
    // fingers sees four. Letting go of the key with the button still down puts the mouse back.
    if (want)
        Input::EndTouch(MouseFinger);
    else if (!want && _mouseDown)
        Input::BeginTouch(MouseFinger, _mouse);
    // Just inside each corner: bottom-left, bottom-right, top-left, top-right.
    const float w = static_cast<float>(_drawableWidth), h = static_cast<float>(_drawableHeight);
    const float dx = w * 0.02f, dy = h * 0.02f;
    const engine::Vec2 corners[4] = {{dx, dy}, {w - dx, dy}, {dx, h - dy}, {w - dx, h - dy}};
    for (int i = 0; i < 4; ++i) {
        if (want)
            Input::BeginTouch(CornerFingers[i], corners[i]);
        else
            Input::EndTouch(CornerFingers[i]);
    }
}

// Shows the finished back buffer; where the swap interval of 1 took effect, this can wait for the
// display's refresh and so paces the loop.
void SdlWindow::Present() {
    SDL_GL_SwapWindow(_window);
}

} // namespace platform
