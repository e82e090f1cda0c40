#include "Scene.h"

#include "Component.h"

#include <algorithm>

namespace engine {

Scene::Scene() {
    _active = this;
}

Scene::~Scene() {
    _tearingDown = true;
    std::vector<SceneObject*> roots = _roots;
    for (SceneObject* r : roots)
        Destroy(r);
    FreeDestroyed();
    // Systems go after the objects, whose destroy hooks may still talk to them.
    _systemIndex.clear();
    while (!_systems.empty())
        _systems.pop_back();
    if (_active == this) _active = nullptr;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    _objects.push_back(std::move(obj));
    _roots.push_back(raw);
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

SceneObject* Scene::FindObject(const std::string& name) const {
    for (const auto& o : _objects)
        if (!o->IsDestroyed() && o->name() == name) return o.get();
    return nullptr;
}

void Scene::OnRootChanged(SceneObject& object) {
    bool isRoot = object.transform().parent() == nullptr;
    auto it = std::find(_roots.begin(), _roots.end(), &object);
    if (isRoot && it == _roots.end()) _roots.push_back(&object);
    if (!isRoot && it != _roots.end()) _roots.erase(it);
}

void Scene::Register(Component* c) {
    _components.push_back(c);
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
    if (!c->_started) _pendingStart.push_back(c);
}

void Scene::Disable(Component* c) {
    if (!c->_enabledHookRan) return;
    c->_enabledHookRan = false;
    c->OnDisable();
}

void Scene::OnHierarchyActivation(SceneObject& root, bool active) {
    // Hierarchy order: the object's components, then its children's, depth first.
    std::vector<Component*> affected;
    std::vector<SceneObject*> stack{&root};
    std::vector<SceneObject*> order;
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->_activeSelf) continue; // an inactive child stays inactive
        order.push_back(o);
        const auto& ch = o->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(&(*it)->sceneObject());
    }
    for (SceneObject* o : order)
        for (const auto& c : o->_components)
            affected.push_back(c.get());
    for (Component* c : affected) {
        if (c->IsDestroyed()) continue;
        if (active) {
            if (_wakeSuspended > 0)
                _pendingWake.push_back(c);
            else if (c->_enabled || !c->_awoken)
                Wake(c);
        } else {
            Disable(c);
            _routines.StopAll(c); // deactivation ends routines, as destruction does
        }
    }
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    Disable(c);
    if (c->_awoken) c->OnDestroy();
    _routines.StopAll(c);
    _routines.CancelDelayed(c);
    c->MarkDestroyed();
}

void Scene::Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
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
    if (!object || object->IsDestroyed()) return;
    // Children first to last, parents before children, as they were built.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        const auto& ch = o->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(&(*it)->sceneObject());
    }
    for (SceneObject* o : order)
        for (size_t i = 0; i < o->_components.size(); ++i)
            DestroyComponentNow(o->_components[i].get());
    for (SceneObject* o : order)
        o->MarkDestroyed();
    // Leave the parent now, so the hierarchy no longer shows the object.
    if (Transform* p = object->transform().parent()) std::erase(p->_children, &object->transform());
    object->transform()._parent = nullptr;
    std::erase(_roots, object);
    for (SceneObject* o : order) {
        auto it = std::find_if(_objects.begin(), _objects.end(), [&](const auto& p) { return p.get() == o; });
        if (it != _objects.end()) {
            _freeObjects.push_back(std::move(*it));
            *it = std::move(_objects.back());
            _objects.pop_back();
        }
    }
}

template <class F> void Scene::ForEachLive(F&& hook) {
    size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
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
    ForEachLive([](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdates() {
    ForEachLive([](Component* c) { c->Update(); });
}
void Scene::RunLateUpdates() {
    ForEachLive([](Component* c) { c->LateUpdate(); });
}
void Scene::SendApplicationPause(bool paused) {
    ForEachLive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Scene::FreeDestroyed() {
    if (_freeObjects.empty() && _freeComponents.empty()) return;
    std::erase_if(_components, [](Component* c) { return c->IsDestroyed(); });
    std::erase_if(_pendingStart, [](Component* c) { return c->IsDestroyed(); });
    std::erase_if(_pendingWake, [](Component* c) { return c->IsDestroyed(); });
    // Destructors of routines' frames may destroy further objects: loop until settled.
    while (!_freeObjects.empty() || !_freeComponents.empty()) {
        auto objects = std::move(_freeObjects);
        auto components = std::move(_freeComponents);
        _freeObjects.clear();
        _freeComponents.clear();
        components.clear();
        objects.clear();
    }
}

} // namespace engine
