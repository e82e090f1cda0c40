#include "BrowserLoop.h"

#include "core/Screen.h"
#include "input/Input.h"

#include <cstdio>
#include <emscripten/emscripten.h>

namespace platform {

using namespace engine;

namespace {
BrowserLoop* Running = nullptr;
unsigned FramesRun = 0;
} // namespace

void BrowserLoop::Start(std::unique_ptr<Application> app, std::unique_ptr<SdlWindow> window,
                        std::unique_ptr<GlRenderDevice> device, std::function<void()> beforeFrame,
                        FrameRunner runFrame) {
    Running = new BrowserLoop();
    Running->_app = std::move(app);
    Running->_window = std::move(window);
    Running->_device = std::move(device);
    Running->_beforeFrame = std::move(beforeFrame);
    Running->_runFrame = std::move(runFrame);
    Running->_lastMs = emscripten_get_now();
    // 0 frames per second: the browser's animation frames. Not an endless loop in main, so
    // main returns and the page goes on.
    emscripten_set_main_loop_arg(&BrowserLoop::Frame, Running, 0, 0);
}

void BrowserLoop::Frame(void* loop) {
    static_cast<BrowserLoop*>(loop)->RunFrame();
}

void BrowserLoop::RunFrame() {
    _window->PumpEvents(*_app);
    double now = emscripten_get_now();
    // A hidden page gets no animation frames: its time away is not game time.
    if (_wasPaused && !_app->paused()) _lastMs = now;
    _wasPaused = _app->paused();
    float dt = static_cast<float>((now - _lastMs) / 1000.0);
    _lastMs = now;
    _device->SetOutput(0, _window->drawableWidth(), _window->drawableHeight());
    if (_beforeFrame) _beforeFrame();
    if (_runFrame)
        _runFrame(*_app, dt);
    else
        _app->RunFrame(dt);
    _window->Present();
    ++FramesRun;
    if (_app->quitRequested()) {
        emscripten_cancel_main_loop();
        _app->SetRenderDevice(nullptr);
        Running = nullptr;
        delete this;
    }
}

} // namespace platform

/// The loop's state as JSON, for the page and its browser test: frames run, pause, the screen
/// and render sizes in pixels and the touches the engine's input holds (pixels, origin
/// bottom-left). The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rollpaint_status() {
    static char text[1024];
    int n = std::snprintf(
        text, sizeof text,
        "{\"frames\":%u,\"running\":%s,\"paused\":%s,\"screen\":[%d,%d],\"render\":[%d,%d],"
        "\"touches\":[",
        platform::FramesRun, platform::Running ? "true" : "false",
        engine::Application::Current() && engine::Application::Current()->paused() ? "true" : "false",
        engine::Screen::width(), engine::Screen::height(), engine::Screen::renderWidth(),
        engine::Screen::renderHeight());
    for (int i = 0; i < engine::Input::touchCount() && n > 0 && n < static_cast<int>(sizeof text) - 64; ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s[%d,%.1f,%.1f]", i ? "," : "",
                           t.fingerId, static_cast<double>(t.position.x), static_cast<double>(t.position.y));
    }
    if (n > 0 && n < static_cast<int>(sizeof text) - 2)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "]}");
    return text;
}
