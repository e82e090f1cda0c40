#pragma once
// Fixture that speaks the game's verbs: build objects or load templates, step frames or
// seconds on the virtual clock, touch and drag, read the log. Each test gets a fresh engine
// context (its application's): start-up clock, input, settings and resource cache.
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <memory>

class GameTest : public ::testing::Test {
protected:
    static constexpr float Frame = engine::HeadlessBackend::DefaultFrameSeconds;

    GameTest() : app(std::make_unique<engine::Application>()) {
        engine::Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
        engine::Random::InitState(12345);
    }

    engine::Scene& scene() { return app->scene(); }
    engine::SceneObject* Create(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    template <class T> T* AddTo(const std::string& name) { return Create(name)->AddComponent<T>(); }

    void Step(int frames = 1, float seconds = Frame) { engine::HeadlessBackend::Run(*app, frames, seconds); }
    /// Steps frames until `done` holds or `seconds` of virtual time pass; returns whether it held.
    template <class F> bool StepUntil(F done, float seconds = 5.0f) {
        const float end = engine::Time::time() + seconds;
        while (!done()) {
            if (engine::Time::time() > end) return false;
            Step();
        }
        return true;
    }
    /// Steps whole frames until at least `seconds` of virtual time have passed.
    void StepSeconds(float seconds, float frame = Frame) {
        int frames = static_cast<int>(seconds / frame + 0.5f);
        Step(frames < 1 ? 1 : frames, frame);
    }

    engine::SceneObject* Instantiate(const std::string& path, engine::Transform* parent = nullptr) {
        auto t = engine::Resources::LoadTemplate(path);
        return t ? t->Instantiate(scene(), parent) : nullptr;
    }

    std::unique_ptr<engine::Application> app;
    engine::LogCapture log;
};
