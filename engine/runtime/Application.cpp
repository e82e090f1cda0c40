#include "Application.h"

#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "resources/Resources.h"

namespace engine {

Application::Application() : _scene(std::make_unique<Scene>()) {
    _current = this;
}

Application::~Application() {
    _scene.reset();
    if (_current == this) _current = nullptr;
}

void Application::ResetScene() {
    _scene.reset();
    _scene = std::make_unique<Scene>();
    _physicsAccumulator = 0.0;
}

bool Application::LoadScene(const std::string& resourcePath) {
    auto t = Resources::LoadTemplate(resourcePath);
    if (!t) return false;
    ResetScene();
    t->Instantiate(*_scene);
    return true;
}

void Application::SetPaused(bool paused) {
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
    AdvanceAnimators();            // 7
    AdvanceTweens();               // 8
    RunLateUpdates();              // 9
    Render();                      // 10
    EndFrame();                    // 11
}

void Application::AdvanceTime(float realDeltaSeconds) {
    _scene->MakeActive();
    Time::BeginFrame(realDeltaSeconds);
}

void Application::RunStarts() {
    _scene->RunStarts();
}

void Application::RunPhysicsSteps() {
    // Whole fixed steps out of the scaled time; the remainder carries over.
    _physicsAccumulator += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    Time::SetInFixedTimeStep(true);
    while (_physicsAccumulator + 1e-6 >= step) {
        _physicsAccumulator -= step;
        _scene->RunFixedUpdates();
        for (size_t i = 0; i < _scene->systems().size(); ++i)
            _scene->systems()[i]->PhysicsStep(static_cast<float>(step));
    }
    Time::SetInFixedTimeStep(false);
}

void Application::RunInput() {
    for (size_t i = 0; i < _scene->systems().size(); ++i)
        _scene->systems()[i]->ProcessInput();
}

void Application::RunUpdates() {
    _scene->RunUpdates();
}

void Application::ResumeRoutines() {
    _scene->routines().Tick();
}

void Application::AdvanceAnimators() {
    for (size_t i = 0; i < _scene->systems().size(); ++i)
        _scene->systems()[i]->Animate(Time::deltaTime());
}

void Application::AdvanceTweens() {
    for (size_t i = 0; i < _scene->systems().size(); ++i)
        _scene->systems()[i]->AdvanceTweens(Time::deltaTime());
}

void Application::RunLateUpdates() {
    _scene->RunLateUpdates();
}

void Application::Render() {
    for (size_t i = 0; i < _scene->systems().size(); ++i)
        _scene->systems()[i]->BeforeRender();
    renderDevice().Render(*_scene);
}

void Application::EndFrame() {
    _scene->FreeDestroyed();
    Input::EndFrame();
}

} // namespace engine
