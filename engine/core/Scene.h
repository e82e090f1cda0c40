#pragma once
// Owns the scene objects, their lifetimes, the routine scheduler and the scene systems, and
// runs the per-component parts of the frame.
#include "EngineContext.h"
#include "RoutineHost.h"
#include "SceneObject.h"
#include "SceneSystem.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class RoutineScheduler;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that static queries (physics helpers, lookups) use: the newest live one of
    /// the current context; null when there is none (or no context).
    static Scene* Active() {
        EngineContext* context = EngineContext::CurrentOrNull();
        return context ? context->activeScene : nullptr;
    }
    void MakeActive() { EngineContext::Current().activeScene = this; }

    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Takes effect at once: hooks run, routines stop, handles go null, the object leaves its
    /// parent. Memory is freed at the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    const std::vector<SceneObject*>& roots() const { return _roots; }
    /// The first component of type T in hierarchy order over the roots.
    template <class T> T* FindFirst(bool includeInactive = false) const {
        for (SceneObject* r : _roots)
            if (auto* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* r : _roots)
            for (T* c : r->GetComponentsInChildren<T>(includeInactive))
                out.push_back(c);
        return out;
    }
    SceneObject* FindObject(const std::string& name) const;

    /// The scene's system of type T, made on first use and kept in the system order.
    template <class T> T& System() {
        auto it = _systemIndex.find(typeid(T));
        if (it != _systemIndex.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        _systemIndex.emplace(typeid(T), sys.get());
        AddSystem(std::move(sys), T::Order);
        return ref;
    }
    /// The scene's system of type T, or null when nothing has made it yet.
    template <class T> T* FindSystem() const {
        auto it = _systemIndex.find(typeid(T));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return _systems; }

    /// The scene's routine scheduler, made on first use (defined with it, in routines/).
    RoutineScheduler& routines();

    /// While held, new components wait to wake until the whole tree is built (templates).
    class WakeBatch {
    public:
        explicit WakeBatch(Scene& scene) : _scene(scene) { ++_scene._wakeSuspended; }
        ~WakeBatch();
        WakeBatch(const WakeBatch&) = delete;
        WakeBatch& operator=(const WakeBatch&) = delete;

    private:
        Scene& _scene;
    };

    // Frame phases, called by the application in order.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void SendApplicationPause(bool paused);
    /// Frees what was destroyed during the frame.
    void FreeDestroyed();

    // Each system's phase hook, every system in the system order.
    void RunFixedStep(float fixedDeltaTime);
    void RunSystemInput();
    void AdvanceSystems(float deltaTime);
    void RunBeforeRender();

    size_t objectCount() const { return _objects.size(); }

private:
    friend class SceneObject;
    friend class Component;

    void AddSystem(std::unique_ptr<SceneSystem> system, int order);
    template <class F> void ForEachSystem(F&& hook);
    void Register(Component* c);
    void Wake(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void DestroyComponentNow(Component* c);
    void OnHierarchyActivation(SceneObject& root, bool active);
    /// Sets the hierarchy flag of `root` and of each descendant not switched off under it, and
    /// lists them in hierarchy order in _walkOrder.
    void WalkActivation(SceneObject& root, bool active);
    void OnRootChanged(SceneObject& object);
    template <class F> void ForEachLive(const std::vector<Component*>& list, F&& hook);

    std::vector<std::unique_ptr<SceneSystem>> _systems; // in the system order
    std::vector<int> _systemOrder;                      // each system's place, alongside
    std::vector<std::pair<int, std::unique_ptr<SceneSystem>>> _joiningSystems;
    bool _inSystemPhase = false;
    std::unordered_map<std::type_index, SceneSystem*> _systemIndex;
    std::unique_ptr<IRoutineHost> _routines; // the RoutineScheduler once a routine has run
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    // Registration order, one list per frame hook; only components whose type overrides it.
    std::vector<Component*> _fixedUpdates;
    std::vector<Component*> _updates;
    std::vector<Component*> _lateUpdates;
    std::vector<Component*> _pauseHandlers;
    bool _hookListsDirty = false; // a listed component was destroyed this frame
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _pendingWake;
    std::vector<std::unique_ptr<SceneObject>> _freeObjects;
    std::vector<std::unique_ptr<Component>> _freeComponents;
    // Scratch of destruction: FreeDestroyed's swapped lists, Destroy's walk and its order.
    std::vector<std::unique_ptr<SceneObject>> _freeingObjects;
    std::vector<std::unique_ptr<Component>> _freeingComponents;
    std::vector<SceneObject*> _destroyStack;
    std::vector<SceneObject*> _destroyOrder;
    int _wakeSuspended = 0;
    bool _tearingDown = false;
    // Scratch of activation changes, kept so that switching objects on and off allocates nothing.
    std::vector<SceneObject*> _walkStack;
    std::vector<SceneObject*> _walkOrder;
    std::vector<Component*> _activationList;
};

} // namespace engine
