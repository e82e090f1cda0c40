#pragma once
// A per-scene service that takes part in the frame (physics world, animators, tweens, UI
// events). Scene::System<T>() creates one on first use; the frame calls the hooks below in
// the order of docs/ARCHITECTURE.md, each system in the order it was created.

namespace engine {

class Scene;

class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : _scene(scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    Scene& scene() const { return _scene; }

    /// One physics step, after every FixedUpdate hook: simulate, then deliver contact events.
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
    /// Pointer events, after the physics steps and before Update.
    virtual void ProcessInput() {}
    /// After routines resume: animators advance.
    virtual void Animate(float /*deltaTime*/) {}
    /// After animators: tweens advance.
    virtual void AdvanceTweens(float /*deltaTime*/) {}
    /// After LateUpdate, before rendering.
    virtual void BeforeRender() {}

private:
    Scene& _scene;
};

} // namespace engine
