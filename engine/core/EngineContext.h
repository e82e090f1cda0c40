#pragma once
// The run's mutable state in one object: clock, input, random generator, screen, physics
// settings, the resource cache and content root, the object registry, the active scene and
// application. The static fronts (Time, Input, Random, Screen, Physics, Resources, Object,
// Scene::Active, Application::Current) read the current context. Each Application owns a
// fresh one and makes it current, so a test or a second run in the same process starts from
// start-up values with nothing left over from the last. Code that runs outside an application
// (a benchmark or a tool that builds a bare scene, a test harness) owns a context and makes it
// current itself: reading the fronts with none current is a programmer error (an engine
// assert).
#include "core/Assert.h"
#include "core/Touch.h"
#include "core/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Application;
class Asset;
class IAudioOutput;
class IRenderDevice;
class Object;
class Scene;
class Template;

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    int targetFrameRate = -1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

struct InputState {
    /// Fingers the touch list has room for from the start: a first touch in play allocates
    /// nothing.
    static constexpr size_t TouchRoom = 10;

    InputState() { touches.reserve(TouchRoom); }

    std::vector<Touch> touches;
    Vec2 pointer;
    bool pointerDown = false;
    bool pointerWasDown = false;
    InputFeedListener feedListener = nullptr;
    void* feedListenerUser = nullptr;
};

struct RandomState {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t draws = 0;
};

struct ScreenState {
    int width = 1080;
    int height = 1920;
    int renderWidth = 1080;
    int renderHeight = 1920;
    float dpi = 160.0f;
};

struct PhysicsSettings {
    static constexpr int LayerCount = 32;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    uint32_t ignore[LayerCount] = {}; // per layer, the layers it ignores
    uint64_t matrixVersion = 0;
};

struct ResourceState {
    std::filesystem::path root{"content"};
    std::unordered_map<std::string, std::shared_ptr<const Template>> templates;
    std::unordered_map<std::string, std::shared_ptr<Asset>> assets;
    /// Built-in assets made in this run; they outlive Resources::ClearCache.
    std::unordered_map<std::string, std::shared_ptr<Asset>> builtins;
};

/// How the animation phase poses rigs. Gameplay reads only an animator's own transform (root
/// motion); its bones are for drawing. Off, an animator poses its bones only while a render
/// device is set: a headless run of the game turns it off and keeps the same game.
struct AnimationSettings {
    bool poseBonesWithoutRenderDevice = true;
};

/// The application's output devices, not owned (Application::SetRenderDevice, SetAudioOutput).
/// Layers below the runtime reach them here: null when none is set.
struct OutputDevices {
    IRenderDevice* render = nullptr;
    IAudioOutput* audio = nullptr;
};

/// Generational slots behind Ref handles. Slot 0 is never used, so {0, 0} stays null.
struct ObjectRegistry {
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    ObjectRegistry();
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> freeSlots;
    uint32_t serial; // distinct for every registry of the process
    // Objects destroyed so far: while it stays the same, pointers resolved from handles of this
    // registry still point at live objects (the animators keep their bones' this way).
    uint64_t destroyed = 0;
};

class EngineContext {
public:
    /// Remembers the context current now, to hand back to when this one ends.
    EngineContext();
    /// When current, hands over to the context that was current when it was made (or, if that
    /// one has ended, to the one it would have handed over to). Every object registered in it
    /// must be gone by then: their handles and unregistration use its registry.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The context the static fronts read; one must be current (an engine assert). Where the
    /// assert is compiled out, a process-wide spare context stands in, so a careless caller
    /// still reads start-up values instead of crashing.
    static EngineContext& Current() {
        ENGINE_ASSERT(_current != nullptr, "no engine context is current: make an Application, or own an "
                                           "EngineContext and make it current, before using the engine");
        return _current ? *_current : Spare();
    }
    /// The current context, or null when there is none (for queries whose answer may be "none").
    static EngineContext* CurrentOrNull() { return _current; }
    /// Makes `context` current (null: none) and returns the one that was.
    static EngineContext* MakeCurrent(EngineContext* context);
    bool IsCurrent() const { return _current == this; }
    /// Objects registered in this context and not yet destroyed.
    size_t liveObjectCount() const { return objects.slots.size() - 1 - objects.freeSlots.size(); }

    TimeState time;
    InputState input;
    RandomState random;
    ScreenState screen;
    PhysicsSettings physics;
    ResourceState resources;
    ObjectRegistry objects;
    OutputDevices devices;
    AnimationSettings animation;
    Scene* activeScene = nullptr;
    Application* application = nullptr;

private:
    static EngineContext& Spare();
    static inline EngineContext* _current = nullptr;
    EngineContext* _outer; // current when this one was made
};

} // namespace engine
