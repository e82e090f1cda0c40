#include "Application.h"

#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "routines/RoutineScheduler.h"

namespace engine {

Application::Application() : _context(std::make_unique<EngineContext>()) {
    // Current before the scene is built, because the scene's objects register in the current
    // context.
    EngineContext::MakeCurrent(_context.get());
    _context->application = this;
    _scene = std::make_unique<Scene>();
}

Application::~Application() {
    // The scene tears down in its own context, whatever is current now.
    EngineContext* current = EngineContext::MakeCurrent(_context.get());
    _scene.reset();
    // When it was current, it stays so until it ends and hands back to the one it replaced.
    if (current != _context.get()) EngineContext::MakeCurrent(current);
}

void Application::ResetScene() {
    EngineContext::MakeCurrent(_context.get());
    // The old scene goes before the new one is built, so the two never share the context.
    _scene.reset();
    _scene = std::make_unique<Scene>();
    // Time left over from the old scene must not give the new one an early physics step.
    _physicsAccumulator = 0.0;
}

bool Application::LoadScene(const std::string& resourcePath) {
    EngineContext::MakeCurrent(_context.get());
    // Loaded before the reset, so a failed load leaves the running scene as it was.
    auto t = Resources::LoadTemplate(resourcePath);
    if (!t) return false;
    ResetScene();
    t->Instantiate(*_scene);
    return true;
}

void Application::SetPaused(bool paused) {
    // Only a change reaches the scene; repeating the same value sends nothing.
    if (paused == _paused) return;
    _paused = paused;
    _scene->SendApplicationPause(paused);
}

void Application::RunFrame(float realDeltaSeconds) {
    AdvanceTime(realDeltaSeconds); // 1
    RunStarts();                   // 2
    RunPhysicsSteps();             // 3
    RunInput();                    // 4
    RunUpdates();                  // 5
    ResumeRoutines();              // 6
    AdvanceSystems();              // 7
    RunLateUpdates();              // 8
    Render();                      // 9
    EndFrame();                    // 10
}

void Application::AdvanceTime(float realDeltaSeconds) {
    EngineContext::MakeCurrent(_context.get());
    _scene->MakeActive();
    Time::BeginFrame(realDeltaSeconds);
}

void Application::RunStarts() {
    _scene->RunStarts();
}

void Application::RunPhysicsSteps() {
    // Whole fixed steps out of the scaled time; the remainder carries over.
    _physicsAccumulator += Time::deltaTime();
    // Read once, so a fixed update that changes the step length affects the next frame, not this
    // loop.
    const double step = Time::fixedDeltaTime();
    Time::SetInFixedTimeStep(true);
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With a
    // step of 0.02, a delta of 0.05 runs two steps and keeps 0.01; another 0.05 makes 0.06 and
    // runs three.
    while (_physicsAccumulator + 1e-6 >= step) {
        _physicsAccumulator -= step;
        _scene->RunFixedUpdates();
        _scene->RunFixedStep(static_cast<float>(step));
    }
    Time::SetInFixedTimeStep(false);
}

void Application::RunInput() {
    _scene->RunSystemInput();
}

void Application::RunUpdates() {
    _scene->RunUpdates();
}

void Application::ResumeRoutines() {
    _scene->routines().Tick();
}

void Application::AdvanceSystems() {
    _scene->AdvanceSystems(Time::deltaTime());
}

void Application::RunLateUpdates() {
    _scene->RunLateUpdates();
}

void Application::Render() {
    _scene->RunBeforeRender();
    IRenderDevice& device = renderDevice();
    _drawList.Build(*_scene, !device.DrawsEveryCamera());
    device.Render(_drawList);
}

void Application::EndFrame() {
    // Freeing waits until rendering is over, so this call cannot pull an object from under a phase
    // of the same frame.
    _scene->FreeDestroyed();
    Input::EndFrame();
}

} // namespace engine
