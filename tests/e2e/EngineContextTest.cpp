// Two applications one after another in one process: each starts from a fresh engine context,
// so a seeded run gives the same result whatever ran before it.
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/ScopedContext.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"
#include "support/AssertRecorder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

/// FNV-1a over every object's path and world pose, in path order, plus the clock and draws.
uint64_t HashState(const Scene& scene) {
    std::vector<std::pair<std::string, const SceneObject*>> objects;
    std::vector<const SceneObject*> stack(scene.roots().begin(), scene.roots().end());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        objects.emplace_back(o->Path(), o);
        for (const Transform* c : o->transform().children())
            stack.push_back(&c->sceneObject());
    }
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](const void* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(data)[i];
            h *= 1099511628211ULL;
        }
    };
    for (const auto& [path, o] : objects) {
        mix(path.data(), path.size());
        Vec3 p = o->transform().position();
        Quat q = o->transform().rotation();
        float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        mix(v, sizeof v);
    }
    uint64_t counts[2] = {Time::frameCount(), Random::drawCount()};
    mix(counts, sizeof counts);
    return h;
}

struct RunResult {
    uint64_t hash = 0;
    Vec3 ballPosition;
};

/// The demo scene, the ball thrown by seeded random draws, 300 frames. With `leaveMess`, the
/// run then changes every kind of run state, as a careless caller would.
RunResult RunSeeded(uint64_t seed, bool leaveMess) {
    Application app;
    Resources::SetContentRoot(ROLLPAINT_CONTENT_DIR);
    Random::InitState(seed);
    EXPECT_TRUE(app.LoadScene("Scene"));
    SceneObject* ball = app.scene().FindObject("Ball");
    EXPECT_NE(ball, nullptr);
    if (!ball) return {};
    ball->GetComponent<Rigidbody>()->AddForce({Random::Range(-2.0f, 2.0f), 0.0f, Random::Range(1.0f, 4.0f)},
                                              ForceMode::VelocityChange);
    HeadlessBackend::Run(app, 300);
    RunResult result{HashState(app.scene()), ball->transform().position()};
    if (leaveMess) {
        Time::SetTimeScale(0.25f);
        Time::SetFixedDeltaTime(0.05f);
        Physics::SetGravity({0.0f, 30.0f, 0.0f});
        Physics::IgnoreLayerCollision(0, 0);
        Input::BeginTouch(4, {10.0f, 20.0f});
        Input::SetPointer({5.0f, 5.0f}, true);
        Screen::SetSize(64, 32);
        Random::Range(0, 100);
        Resources::SetContentRoot(ROLLPAINT_TEST_DATA_DIR);
    }
    return result;
}

} // namespace

TEST(EngineContext, ASeededRunRepeatsAfterAnotherRunInTheSameProcess) {
    Log::SetConsoleEnabled(false);
    RunResult first = RunSeeded(99, true);
    RunResult second = RunSeeded(99, false);
    EXPECT_EQ(first.hash, second.hash);
    // The ball really moved, so the hash covers a simulation and not a resting scene.
    EXPECT_GT(Vec3::Distance(first.ballPosition, {0.0f, 0.5f, 0.0f}), 0.5f);
    EXPECT_NE(RunSeeded(100, false).hash, first.hash);
}

TEST(EngineContext, ANewApplicationStartsFromStartUpValues) {
    {
        Application dirty;
        Time::SetTimeScale(0.5f);
        Physics::SetGravity({1.0f, 2.0f, 3.0f});
        Physics::IgnoreLayerCollision(3, 4);
        Input::BeginTouch(1, {1.0f, 1.0f});
        Screen::SetSize(10, 10);
        Random::Range(0, 1);
        HeadlessBackend::Run(dirty, 5);
    }
    Application fresh;
    EXPECT_EQ(Application::Current(), &fresh);
    EXPECT_EQ(Scene::Active(), &fresh.scene());
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Physics::gravity().y, -9.81f);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Random::drawCount(), 0u);
}

TEST(EngineContext, HandlesFromAnEndedRunResolveToNothing) {
    Ref<SceneObject> old;
    {
        Application first;
        old = first.scene().CreateObject("Old");
        ASSERT_TRUE(old);
    }
    Application second;
    SceneObject* created = second.scene().CreateObject("New");
    EXPECT_FALSE(old);
    EXPECT_NE(old.get(), created);
}

TEST(EngineContext, WhatEndsHandsBackTheContextThatWasCurrentBeforeIt) {
    EngineContext* before = EngineContext::CurrentOrNull(); // the test's own
    ASSERT_NE(before, nullptr);
    {
        Application app;
        EXPECT_TRUE(app.context().IsCurrent());
        ScopedContext inner;
        EXPECT_TRUE(inner.context().IsCurrent());
    }
    EXPECT_EQ(EngineContext::CurrentOrNull(), before);
    // Lifetimes that do not nest: the second application was made while the first was current,
    // and the first goes first; when the second goes, the one before both comes back.
    auto first = std::make_unique<Application>();
    auto second = std::make_unique<Application>();
    first.reset();
    EXPECT_TRUE(second->context().IsCurrent());
    second.reset();
    EXPECT_EQ(EngineContext::CurrentOrNull(), before);
}

TEST(EngineContext, QueriesThatMayAnswerNoneAskNoContext) {
    Ref<SceneObject> kept;
    {
        Application app;
        kept = app.scene().CreateObject("Kept");
    }
    support::AssertRecorder asserts;
    EngineContext* was = EngineContext::MakeCurrent(nullptr);
    EXPECT_EQ(Application::Current(), nullptr);
    EXPECT_EQ(Scene::Active(), nullptr);
    EXPECT_FALSE(kept); // outside every run a handle resolves to nothing
    EngineContext::MakeCurrent(was);
    EXPECT_EQ(asserts.count(), 0);
}
