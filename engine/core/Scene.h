#pragma once
// Owns the scene objects, their lifetimes, the routine scheduler and the scene systems, and
// runs the per-component parts of the frame.
#include "SceneObject.h"
#include "SceneSystem.h"
#include "routines/RoutineScheduler.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that static queries (physics helpers, lookups) use: the newest live one.
    static Scene* Active() { return _active; }
    void MakeActive() { _active = this; }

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

    template <class T> T& System() {
        auto it = _systemIndex.find(typeid(T));
        if (it != _systemIndex.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        _systemIndex.emplace(typeid(T), sys.get());
        _systems.push_back(std::move(sys));
        return ref;
    }
    template <class T> T* FindSystem() const {
        auto it = _systemIndex.find(typeid(T));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return _systems; }

    RoutineScheduler& routines() { return _routines; }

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

    size_t objectCount() const { return _objects.size(); }

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component* c);
    void Wake(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void DestroyComponentNow(Component* c);
    void OnHierarchyActivation(SceneObject& root, bool active);
    void OnRootChanged(SceneObject& object);
    template <class F> void ForEachLive(F&& hook);

    static inline Scene* _active = nullptr;

    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::unordered_map<std::type_index, SceneSystem*> _systemIndex;
    RoutineScheduler _routines;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    std::vector<Component*> _components; // registration order, for the hooks
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _pendingWake;
    std::vector<std::unique_ptr<SceneObject>> _freeObjects;
    std::vector<std::unique_ptr<Component>> _freeComponents;
    int _wakeSuspended = 0;
    bool _tearingDown = false;
};

} // namespace engine
