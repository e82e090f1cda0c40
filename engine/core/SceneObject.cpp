#include "SceneObject.h"

#include "Assert.h"
#include "BlockPool.h"
#include "Component.h"
#include "Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() = default;

namespace {
BlockPool& SceneObjectPool() {
    // Never destroyed: objects of static scenes may be freed during exit, after any static
    // destructor could have run. 128 objects a chunk: about 48 KB.
    static BlockPool* pool = new BlockPool(sizeof(SceneObject), alignof(SceneObject), 128);
    return *pool;
}
} // namespace

void* SceneObject::operator new(std::size_t size) {
    ENGINE_ASSERT(size <= SceneObjectPool().blockBytes(), "a scene object fits its pool's blocks");
    return SceneObjectPool().Allocate();
}

void* SceneObject::operator new(std::size_t size, std::align_val_t) {
    return SceneObject::operator new(size);
}

void SceneObject::operator delete(void* block) noexcept {
    SceneObjectPool().Free(block);
}

void SceneObject::operator delete(void* block, std::align_val_t) noexcept {
    SceneObjectPool().Free(block);
}

bool SceneObject::ActiveUnderParent() const {
    const Transform* p = _transform.parent();
    return _activeSelf && (!p || p->sceneObject()._activeInHierarchy);
}

void SceneObject::SetActive(bool active) {
    if (active == _activeSelf || IsDestroyed()) return;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    bool now = ActiveUnderParent();
    if (was != now) _scene.OnHierarchyActivation(*this, now);
}

void SceneObject::Attach(std::unique_ptr<Component> component, uint8_t hooks, const void* kind) {
    ENGINE_ASSERT(component != nullptr, "Attach: no component");
    if (!component) return;
    Component* c = component.get();
    ENGINE_ASSERT(c->_owner == nullptr, "Attach: the component is attached to an object already");
    ENGINE_ASSERT(!IsDestroyed(), "AddComponent on a destroyed object");
    c->_owner = this;
    c->_hooks = hooks;
    c->_kind = kind;
    _components.push_back(std::move(component));
    // On a destroyed object the component is born destroyed: no hook runs and no list holds
    // it, and it is freed with its object.
    if (IsDestroyed())
        c->MarkDestroyed();
    else
        _scene.Register(c);
}

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const Transform* t = _transform.parent(); t; t = t->parent())
        path = t->sceneObject()._name + "/" + path;
    return path;
}

void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    _scene.OnRootChanged(*this);
    bool now = ActiveUnderParent();
    if (now != wasActiveInHierarchy) _scene.OnHierarchyActivation(*this, now);
}

} // namespace engine
