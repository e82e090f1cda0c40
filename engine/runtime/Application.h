#pragma once
// Runs the frame: one function, named phases, in the order the game's timing relies on.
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

    static Application* Current() { return _current; }

    Scene& scene() { return *_scene; }
    /// Replaces the scene with a fresh one built from the template at `resourcePath`.
    /// Returns false (with the error logged) when the template cannot be loaded.
    bool LoadScene(const std::string& resourcePath);
    /// Replaces the scene with an empty one.
    void ResetScene();

    /// Not owned; null goes back to the null device (which still composites render textures).
    void SetRenderDevice(IRenderDevice* device) { _renderDevice = device; }
    IRenderDevice& renderDevice() { return _renderDevice ? *_renderDevice : _nullRenderDevice; }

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
    void AdvanceAnimators();
    void AdvanceTweens();
    void RunLateUpdates();
    void Render();
    void EndFrame();

    static inline Application* _current = nullptr;
    std::unique_ptr<Scene> _scene;
    IRenderDevice* _renderDevice = nullptr;
    NullRenderDevice _nullRenderDevice;
    double _physicsAccumulator = 0.0;
    bool _paused = false;
    bool _quitRequested = false;
};

} // namespace engine
