#pragma once
// A named object in a scene: tag, layer, activation, a Transform and components.
#include "Object.h"
#include "Transform.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;
template <class T> constexpr uint8_t HooksOf();
template <class T> constexpr const void* ComponentKind();

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    // Objects come from one pool (core/BlockPool.h): those made in a row, as a template's are,
    // lie side by side, away from their components.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, std::align_val_t) noexcept;

    Scene& scene() const { return _scene; }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    /// Physics layer (0..31) used by the collision matrix.
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    /// Own activation flag.
    bool activeSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active too: kept up to date by SetActive, re-parenting
    /// and destruction, so asking costs no walk up the parents.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// Adds a component; it wakes (Awake, OnEnable) at once when the object is active.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HooksOf<T>(), ComponentKind<T>());
        return raw;
    }
    /// `hooks`: the frame hooks the component's type overrides (HooksOf), all when unknown;
    /// `kind`: ComponentKind of the component's exact type, or nullptr when unknown (look-ups
    /// then ask the runtime's type information).
    void Attach(std::unique_ptr<Component> component, uint8_t hooks = 0xFF, const void* kind = nullptr);

    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = Cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = Cast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then up the parent chain.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &_transform; t; t = t->parent()) {
            const SceneObject& o = t->sceneObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (auto* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// This object and its descendants in hierarchy order (depth first, parents before children).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : _transform.children())
            if (auto* c = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// "Root/Child/Grandchild", for messages.
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;
    template <class T> static T* Cast(Component* c);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : _components)
            if (auto* t = Cast<T>(c.get())) out.push_back(t);
        for (Transform* child : _transform.children())
            child->sceneObject().CollectInChildren(out, includeInactive);
    }
    /// Runs enable or disable hooks after the hierarchy activation may have changed.
    void OnParentChanged(bool wasActiveInHierarchy);
    void PropagateActivation(bool active);
    /// Own flag and the parent's kept hierarchy flag: what activeInHierarchy must now say.
    bool ActiveUnderParent() const;

    Scene& _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true; // _activeSelf of this object and of every ancestor
    bool _inRoots = false;          // listed among the scene's roots
    bool _destroying = false;       // in a subtree whose destroy hooks are running
    size_t _sceneIndex = 0;         // slot in the scene's object list, for constant-time removal
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace engine

// Component completes the templates above.
#include "Component.h"
