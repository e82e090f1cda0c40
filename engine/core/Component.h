#pragma once
// Base of all behaviour attached to scene objects. Override only the hooks you need; the
// frame calls them in the order documented in docs/ARCHITECTURE.md.
#include "Log.h"
#include "Object.h"
#include "SceneObject.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class Collider;
struct Collision;
class Routine;
class RoutineHandle;
class Scene;

/// Frame hooks the scene calls from its own lists; a component is listed only for the hooks
/// its type overrides, so components without hooks cost the frame nothing.
enum ComponentHook : uint8_t {
    HookStart = 1,
    HookFixedUpdate = 2,
    HookUpdate = 4,
    HookLateUpdate = 8,
    HookApplicationPause = 16,
    HookTrigger = 32,   // any of the trigger hooks: the physics layer delivers to these only
    HookCollision = 64, // any of the collision hooks
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *_owner; }
    Transform& transform() const { return _owner->transform(); }
    Scene& scene() const { return _owner->scene(); }
    const std::string& name() const { return _owner->name(); }
    const std::string& tag() const { return _owner->tag(); }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Its Start has run (components start in the first frame they are active in).
    bool started() const { return _started; }
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Whether the component's type overrides the hook (all hooks for a type attached without
    /// HooksOf).
    bool Overrides(ComponentHook hook) const { return (_hooks & hook) != 0; }

    template <class T> T* GetComponent() const { return _owner->GetComponent<T>(); }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        return _owner->GetComponentInParent<T>(includeInactive);
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return _owner->GetComponentInChildren<T>(includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return _owner->GetComponentsInChildren<T>(includeInactive);
    }

    /// Starts a routine on this component and runs its first step at once. It ends when it
    /// finishes, when stopped, or when this component is destroyed or its object deactivated.
    /// These four are defined in routines/ComponentRoutines.cpp; callers include
    /// routines/Routine.h.
    /// The component must be live and active (an engine assert; with the asserts off the call
    /// logs an error and returns an empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls `call` once after `delay` seconds of scaled game time; dropped if this component
    /// is destroyed first. The component must be live and `call` callable (engine asserts).
    void CallDelayed(float delay, std::function<void()> call);

    // Hooks, called by the scene and the frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Contact hooks, fed by the physics layer after each physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledHookRan = false; // OnEnable ran and OnDisable has not since
    bool _hadRoutines = false;    // started a routine or a delayed call: teardown must stop them
    uint8_t _hooks = 0xFF;        // ComponentHook bits of the type's overrides
    const void* _kind = nullptr;  // ComponentKind of its exact type; nullptr when attached untyped
};

/// One address per component type, naming a component's exact type: a look-up for a final type
/// compares it instead of asking the runtime's type information.
template <class T> inline constexpr char ComponentKindTag = 0;
template <class T> constexpr const void* ComponentKind() {
    return &ComponentKindTag<T>;
}

/// The ComponentHook bits of the hooks T overrides (itself or through a base). A hook the
/// type re-declares out of reach (protected) counts as overridden.
template <class T> constexpr uint8_t HooksOf() {
    using Plain = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!requires {
                      { &T::Start } -> std::same_as<Plain>;
                  })
        hooks |= HookStart;
    if constexpr (!requires {
                      { &T::FixedUpdate } -> std::same_as<Plain>;
                  })
        hooks |= HookFixedUpdate;
    if constexpr (!requires {
                      { &T::Update } -> std::same_as<Plain>;
                  })
        hooks |= HookUpdate;
    if constexpr (!requires {
                      { &T::LateUpdate } -> std::same_as<Plain>;
                  })
        hooks |= HookLateUpdate;
    if constexpr (!requires {
                      { &T::OnApplicationPause } -> std::same_as<void (Component::*)(bool)>;
                  })
        hooks |= HookApplicationPause;
    using OnTrigger = void (Component::*)(Collider&);
    if constexpr (!requires {
                      { &T::OnTriggerEnter } -> std::same_as<OnTrigger>;
                      { &T::OnTriggerStay } -> std::same_as<OnTrigger>;
                      { &T::OnTriggerExit } -> std::same_as<OnTrigger>;
                  })
        hooks |= HookTrigger;
    using OnCollision = void (Component::*)(const Collision&);
    if constexpr (!requires {
                      { &T::OnCollisionEnter } -> std::same_as<OnCollision>;
                      { &T::OnCollisionStay } -> std::same_as<OnCollision>;
                      { &T::OnCollisionExit } -> std::same_as<OnCollision>;
                  })
        hooks |= HookCollision;
    return hooks;
}

// Here, where SceneObject is complete: the frame's hook lists ask it of every component.
inline bool Component::isActiveAndEnabled() const {
    return _enabled && !IsDestroyed() && _owner && _owner->activeInHierarchy();
}

/// Destroyed components are invisible to lookups even before their memory is freed. A component
/// of exactly T is a T without a dynamic_cast; for a final T (nothing derives from it) a known
/// other exact type settles the answer too, which is what makes a failed look-up cheap.
template <class T> T* SceneObject::Cast(Component* c) {
    if (c->IsDestroyed()) return nullptr;
    // An interface that is not a component (IRig) is only reached by a cross cast.
    if constexpr (std::is_base_of_v<Component, T>) {
        if (c->_kind == ComponentKind<T>()) return static_cast<T*>(c);
        if constexpr (std::is_final_v<T>)
            if (c->_kind) return nullptr;
    }
    return dynamic_cast<T*>(c);
}

} // namespace engine
