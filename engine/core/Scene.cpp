#include "Scene.h"

#include "Assert.h"
#include "Component.h"

#include <algorithm>

namespace engine {

Scene::Scene() {
    MakeActive();
}

Scene::~Scene() {
    _tearingDown = true;
    std::vector<SceneObject*> roots;
    roots.swap(_roots); // every root goes: no need to unlist them one by one
    for (SceneObject* r : roots)
        r->_inRoots = false;
    for (SceneObject* r : roots)
        Destroy(r);
    FreeDestroyed();
    // Systems go after the objects, whose destroy hooks may still talk to them.
    _systemIndex.clear();
    while (!_systems.empty())
        _systems.pop_back(); // last in the order first
    _systemOrder.clear();
    if (Active() == this) EngineContext::Current().activeScene = nullptr;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    ENGINE_ASSERT(!parent || &parent->sceneObject().scene() == this,
                  "CreateObject: the parent belongs to another scene");
    ENGINE_ASSERT(!parent || !parent->sceneObject().IsDestroyed(), "CreateObject: the parent is destroyed");
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    raw->_sceneIndex = _objects.size();
    _objects.push_back(std::move(obj));
    if (_objects.capacity() > _freeObjects.capacity()) {
        // Room to destroy everything the scene holds, taken as it grows (at a level's load),
        // so that destroying objects in play allocates nothing.
        _freeObjects.reserve(_objects.capacity());
        _freeingObjects.reserve(_objects.capacity());
        _destroyOrder.reserve(_objects.capacity());
        _destroyStack.reserve(_objects.capacity());
        _walkStack.reserve(_objects.capacity());
        _walkOrder.reserve(_objects.capacity());
    }
    // A parent refused (where the asserts above are off) leaves a root.
    if (!parent || !raw->transform().SetParent(parent, false)) {
        raw->_inRoots = true;
        _roots.push_back(raw);
    }
    return raw;
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system, int order) {
    if (_inSystemPhase) {
        // Joins once the phase is over, so no system runs twice or is skipped in it.
        _joiningSystems.emplace_back(order, std::move(system));
        return;
    }
    // After every system of the same or an earlier place.
    auto at = std::upper_bound(_systemOrder.begin(), _systemOrder.end(), order);
    size_t i = static_cast<size_t>(at - _systemOrder.begin());
    _systemOrder.insert(at, order);
    _systems.insert(_systems.begin() + static_cast<std::ptrdiff_t>(i), std::move(system));
}

template <class F> void Scene::ForEachSystem(F&& hook) {
    _inSystemPhase = true;
    for (const auto& s : _systems)
        hook(*s);
    _inSystemPhase = false;
    if (_joiningSystems.empty()) return;
    auto joining = std::move(_joiningSystems);
    _joiningSystems.clear();
    for (auto& [order, system] : joining)
        AddSystem(std::move(system), order);
}

void Scene::RunFixedStep(float fixedDeltaTime) {
    ForEachSystem([&](SceneSystem& s) { s.FixedStep(fixedDeltaTime); });
}
void Scene::RunSystemInput() {
    ForEachSystem([](SceneSystem& s) { s.ProcessInput(); });
}
void Scene::AdvanceSystems(float deltaTime) {
    ForEachSystem([&](SceneSystem& s) { s.Advance(deltaTime); });
}
void Scene::RunBeforeRender() {
    ForEachSystem([](SceneSystem& s) { s.BeforeRender(); });
}

SceneObject* Scene::FindObject(const std::string& name) const {
    for (const auto& o : _objects)
        if (!o->IsDestroyed() && o->name() == name) return o.get();
    return nullptr;
}

void Scene::OnRootChanged(SceneObject& object) {
    bool isRoot = object.transform().parent() == nullptr;
    if (isRoot == object._inRoots || object.IsDestroyed()) return;
    object._inRoots = isRoot;
    if (isRoot)
        _roots.push_back(&object);
    else
        std::erase(_roots, &object);
}

void Scene::Register(Component* c) {
    if (c->_hooks & HookFixedUpdate) _fixedUpdates.push_back(c);
    if (c->_hooks & HookUpdate) _updates.push_back(c);
    if (c->_hooks & HookLateUpdate) _lateUpdates.push_back(c);
    if (c->_hooks & HookApplicationPause) _pauseHandlers.push_back(c);
    if (_wakeSuspended > 0)
        _pendingWake.push_back(c);
    else if (c->_owner->activeInHierarchy())
        Wake(c);
}

Scene::WakeBatch::~WakeBatch() {
    if (--_scene._wakeSuspended > 0) return;
    std::vector<Component*> pending;
    pending.swap(_scene._pendingWake);
    for (Component* c : pending)
        if (!c->IsDestroyed() && c->_owner->activeInHierarchy()) _scene.Wake(c);
}

void Scene::Wake(Component* c) {
    if (c->IsDestroyed()) return;
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
    }
    if (!c->IsDestroyed() && c->_enabled && c->_owner->activeInHierarchy()) Enable(c);
}

void Scene::Enable(Component* c) {
    if (c->_enabledHookRan) return;
    c->_enabledHookRan = true;
    c->OnEnable();
    constexpr uint8_t started = HookStart | HookFixedUpdate | HookUpdate | HookLateUpdate;
    if (c->_started) return;
    if (c->_hooks & started)
        _pendingStart.push_back(c);
    else
        c->_started = true; // nothing to wait for: the per-frame hooks never list it
}

void Scene::Disable(Component* c) {
    if (!c->_enabledHookRan) return;
    c->_enabledHookRan = false;
    c->OnDisable();
}

void Scene::WalkActivation(SceneObject& root, bool active) {
    _walkStack.clear();
    _walkOrder.clear();
    _walkStack.push_back(&root);
    while (!_walkStack.empty()) {
        SceneObject* o = _walkStack.back();
        _walkStack.pop_back();
        if (o != &root && !o->_activeSelf) continue; // an inactive child stays inactive
        o->_activeInHierarchy = active;
        _walkOrder.push_back(o);
        const auto& ch = o->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            _walkStack.push_back(&(*it)->sceneObject());
    }
}

void Scene::OnHierarchyActivation(SceneObject& root, bool active) {
    // Hierarchy order: the object's components, then its children's, depth first. The walk runs
    // no hooks, so it reuses one pair of lists; the hooks may switch objects again, so each call
    // keeps its components in its own segment of a shared list, read by index.
    // The walk also sets each reached object's hierarchy flag, before any hook can ask for it.
    WalkActivation(root, active);
    const size_t begin = _activationList.size();
    for (SceneObject* o : _walkOrder)
        for (const auto& c : o->_components)
            _activationList.push_back(c.get());
    const size_t end = _activationList.size();
    for (size_t i = begin; i < end; ++i) {
        Component* c = _activationList[i];
        if (c->IsDestroyed()) continue;
        if (active) {
            if (_wakeSuspended > 0)
                _pendingWake.push_back(c);
            else if (c->_enabled || !c->_awoken)
                Wake(c);
        } else {
            Disable(c);
            if (c->_hadRoutines && _routines)
                _routines->StopAll(c); // deactivation ends routines, as destruction does
        }
    }
    _activationList.resize(begin);
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    Disable(c);
    if (c->_awoken) c->OnDestroy();
    if (c->_hadRoutines && _routines) {
        _routines->StopAll(c);
        _routines->CancelDelayed(c);
    }
    c->MarkDestroyed();
    if (c->_hooks & (HookFixedUpdate | HookUpdate | HookLateUpdate | HookApplicationPause))
        _hookListsDirty = true;
}

void Scene::Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    ENGINE_ASSERT(&component->scene() == this, "Destroy: the component belongs to another scene");
    if (&component->scene() != this) return component->scene().Destroy(component);
    DestroyComponentNow(component);
    SceneObject* owner = component->_owner;
    auto& list = owner->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
        _freeComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::Destroy(SceneObject* object) {
    // An object under one being destroyed goes with it: a destroy hook that destroys its own
    // children (effect pools, for one) must not remove them from under the outer pass.
    if (!object || object->IsDestroyed() || object->_destroying) return;
    ENGINE_ASSERT(&object->scene() == this, "Destroy: the object belongs to another scene");
    if (&object->scene() != this) return object->scene().Destroy(object);
    // Children first to last, parents before children, as they were built. The walk runs no
    // hooks; the destroy hooks may destroy other objects, so each call keeps its objects in its
    // own segment of the shared order list, read by index.
    const size_t begin = _destroyOrder.size();
    _destroyStack.clear();
    _destroyStack.push_back(object);
    while (!_destroyStack.empty()) {
        SceneObject* o = _destroyStack.back();
        _destroyStack.pop_back();
        _destroyOrder.push_back(o);
        o->_destroying = true;
        const auto& ch = o->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            _destroyStack.push_back(&(*it)->sceneObject());
    }
    const size_t end = _destroyOrder.size();
    for (size_t k = begin; k < end; ++k) {
        SceneObject* o = _destroyOrder[k];
        for (size_t i = 0; i < o->_components.size(); ++i)
            DestroyComponentNow(o->_components[i].get());
    }
    for (size_t k = begin; k < end; ++k) {
        _destroyOrder[k]->MarkDestroyed();
        // A destroyed transform writes no mirror: its owner may go before the object is freed.
        _destroyOrder[k]->transform()._mirror = nullptr;
    }
    // Leave the parent now, so the hierarchy no longer shows the object.
    Transform& leaving = object->transform();
    const uint64_t before = leaving.version();
    if (Transform* p = leaving.parent()) std::erase(p->_children, &leaving);
    leaving._parent = nullptr;
    leaving.VersionPast(before);
    // Out of its parent the object answers for its own flag alone (no hooks: it is destroyed).
    if (object->_activeInHierarchy != object->_activeSelf) WalkActivation(*object, object->_activeSelf);
    if (object->_inRoots) {
        object->_inRoots = false;
        std::erase(_roots, object);
    }
    // Each object knows its slot: swap the last one into it.
    for (size_t k = begin; k < end; ++k) {
        size_t i = _destroyOrder[k]->_sceneIndex;
        _freeObjects.push_back(std::move(_objects[i]));
        if (i + 1 != _objects.size()) {
            _objects[i] = std::move(_objects.back());
            _objects[i]->_sceneIndex = i;
        }
        _objects.pop_back();
    }
    _destroyOrder.resize(begin);
}

template <class F> void Scene::ForEachLive(const std::vector<Component*>& list, F&& hook) {
    // Components listed during the pass wait for the next one.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c->IsDestroyed() && c->_started && c->isActiveAndEnabled()) hook(c);
    }
}

void Scene::RunStarts() {
    // Start may enable further components: they start in this pass too.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (c->IsDestroyed() || c->_started || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        c->Start();
    }
    _pendingStart.clear();
}

void Scene::RunFixedUpdates() {
    ForEachLive(_fixedUpdates, [](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdates() {
    ForEachLive(_updates, [](Component* c) { c->Update(); });
}
void Scene::RunLateUpdates() {
    ForEachLive(_lateUpdates, [](Component* c) { c->LateUpdate(); });
}
void Scene::SendApplicationPause(bool paused) {
    ForEachLive(_pauseHandlers, [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::FreeDestroyed() {
    if (_freeObjects.empty() && _freeComponents.empty()) return;
    if (_hookListsDirty) {
        auto gone = [](Component* c) { return c->IsDestroyed(); };
        std::erase_if(_fixedUpdates, gone);
        std::erase_if(_updates, gone);
        std::erase_if(_lateUpdates, gone);
        std::erase_if(_pauseHandlers, gone);
        _hookListsDirty = false;
    }
    std::erase_if(_pendingStart, [](Component* c) { return c->IsDestroyed(); });
    std::erase_if(_pendingWake, [](Component* c) { return c->IsDestroyed(); });
    // Destructors of routines' frames may destroy further objects: loop until settled.
    // The lists trade places with their scratch twins, so both keep their room.
    while (!_freeObjects.empty() || !_freeComponents.empty()) {
        _freeingObjects.swap(_freeObjects);
        _freeingComponents.swap(_freeComponents);
        _freeingComponents.clear();
        _freeingObjects.clear();
    }
}

} // namespace engine
