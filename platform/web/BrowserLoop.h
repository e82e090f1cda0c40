#pragma once
// The game's frame loop in the browser. A page must not block, so instead of a loop the
// browser calls one frame per animation frame (requestAnimationFrame); the application, window
// and device therefore live on the heap for as long as the page. The page and its test read
// the loop's state through rollpaint_status() (see BrowserLoop.cpp).
#include "gl/GlRenderDevice.h"
#include "runtime/Application.h"
#include "sdl/SdlWindow.h"

#include <functional>
#include <memory>

namespace platform {

class BrowserLoop {
public:
    /// Hands the frame loop to the browser and returns at once; `app` has its scene loaded and
    /// `device` set. The loop ends (and frees all three) when the application asks to quit.
    /// `beforeFrame`, if any, runs each frame once the window's events are in (the screen has
    /// its size) and before the frame runs: where the render resolution is chosen. `runFrame`,
    /// if any, runs the frame in place of the application's RunFrame (a recorder around it).
    using FrameRunner = std::function<void(engine::Application& app, float deltaSeconds)>;
    static void Start(std::unique_ptr<engine::Application> app, std::unique_ptr<SdlWindow> window,
                      std::unique_ptr<GlRenderDevice> device, std::function<void()> beforeFrame = {},
                      FrameRunner runFrame = {});

private:
    BrowserLoop() = default;
    static void Frame(void* loop);
    void RunFrame();

    std::unique_ptr<engine::Application> _app;
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<GlRenderDevice> _device;
    std::function<void()> _beforeFrame;
    FrameRunner _runFrame;
    double _lastMs = 0.0;
    bool _wasPaused = false;
};

} // namespace platform
