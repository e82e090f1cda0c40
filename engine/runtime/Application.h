#pragma once
// Runs the frame: one function, named phases, in the order the game's timing relies on. Each
// application owns the run's EngineContext and makes it current when it is made and at the
// start of every frame; when it goes, the context current before it was made comes back.
#include "audio/IAudioOutput.h"
#include "core/EngineContext.h"
#include "core/Scene.h"
#include "render/IRenderDevice.h"

#include <memory>
#include <string>

namespace engine {

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application of the current context; null when there is none (or no context).
    static Application* Current() {
        EngineContext* context = EngineContext::CurrentOrNull();
        return context ? context->application : nullptr;
    }
    EngineContext& context() { return *_context; }

    Scene& scene() { return *_scene; }
    /// Replaces the scene with a fresh one built from the template at `resourcePath`.
    /// Returns false (with the error logged) when the template cannot be loaded.
    bool LoadScene(const std::string& resourcePath);
    /// Replaces the scene with an empty one.
    void ResetScene();

    /// Not owned; null goes back to the null device (which still composites render textures).
    void SetRenderDevice(IRenderDevice* device) { _context->devices.render = device; }
    IRenderDevice& renderDevice() {
        return _context->devices.render ? *_context->devices.render : _nullRenderDevice;
    }
    /// Not owned; null (the default) plays silently, time still passing for the sources.
    void SetAudioOutput(IAudioOutput* output) { _context->devices.audio = output; }
    IAudioOutput* audioOutput() const { return _context->devices.audio; }

    /// One frame after `realDeltaSeconds` of real time.
    void RunFrame(float realDeltaSeconds);
    /// Focus lost or regained: components hear OnApplicationPause.
    void SetPaused(bool paused);
    bool paused() const { return _paused; }
    void Quit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

private:
    void AdvanceTime(float realDeltaSeconds);
    void RunStarts();
    void RunPhysicsSteps();
    void RunInput();
    void RunUpdates();
    void ResumeRoutines();
    void AdvanceSystems();
    void RunLateUpdates();
    void Render();
    void EndFrame();

    std::unique_ptr<EngineContext> _context; // before the scene: its objects register here
    std::unique_ptr<Scene> _scene;
    NullRenderDevice _nullRenderDevice;
    FrameDrawList _drawList; // what the device draws each frame, kept for its memory
    double _physicsAccumulator = 0.0;
    bool _paused = false;
    bool _quitRequested = false;
};

} // namespace engine
