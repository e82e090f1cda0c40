#pragma once
// A per-scene service that takes part in the frame (physics world, animators, tweens, UI
// events, rendering). Scene::System<T>() creates one on first use. The frame calls the phase
// hooks below in frame order (docs/ARCHITECTURE.md); within a phase, systems take their turn
// in the one system order (core/SystemOrder.h), never in the order they were created.
// Each system type says where it stands with `static constexpr int Order`.

namespace engine {

class Scene;

class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : _scene(scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    Scene& scene() const { return _scene; }

    /// One fixed step, after every FixedUpdate hook (the physics world simulates and delivers
    /// that step's contact events).
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// Pointer events, after the fixed steps and before Update.
    virtual void ProcessInput() {}
    /// After routines resume, before LateUpdate: animators, tweens, particles advance.
    virtual void Advance(float /*deltaTime*/) {}
    /// After LateUpdate, before the render device draws.
    virtual void BeforeRender() {}

private:
    Scene& _scene;
};

} // namespace engine
