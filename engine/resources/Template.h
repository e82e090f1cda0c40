#pragma once
// A loaded object tree from a content file, ready to be instantiated any number of times.
#include "ComponentRegistry.h"
#include "core/Quat.h"
#include "core/Vec3.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Scene;
class Transform;

struct TemplateComponent {
    const ComponentType* type = nullptr;
    std::string id;
    bool enabled = true;
    std::vector<Applier<Component>> fields;
};

/// Field values set on a component of a nested template instance.
struct TemplateOverride {
    const ComponentType* type = nullptr;
    std::vector<Applier<Component>> fields;
};

struct TemplateNode {
    std::string name;
    std::string id;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
    std::shared_ptr<const class Template> instanceOf; // a nested template instance
    std::vector<TemplateOverride> overrides;
};

/// What instantiating a template builds, counted as it loads so that limits hold before any
/// object exists: every object (nested instances included), the deepest object's level (the
/// root is 1) and the longest chain of templates including templates below it.
struct TemplateSize {
    size_t objects = 1;
    int depth = 1;
    int includes = 0;
};

class Template {
public:
    Template(std::string path, TemplateNode root, TemplateSize size = {})
        : _path(std::move(path)), _root(std::move(root)), _size(size) {}

    const std::string& path() const { return _path; }
    const TemplateNode& root() const { return _root; }
    const TemplateSize& size() const { return _size; }

    /// Builds a fresh object tree under `parent` (or at the scene root) keeping the template's
    /// local placement. Components wake once the whole tree is built.
    SceneObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;
    /// Instantiates and returns the root's T (nullptr, with the tree destroyed, if absent).
    template <class T> T* InstantiateAs(Scene& scene, Transform* parent = nullptr) const {
        SceneObject* o = Instantiate(scene, parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// Whether the root carries a component of the given registered type.
    bool RootHas(std::type_index type) const;

private:
    std::string _path;
    TemplateNode _root;
    TemplateSize _size;
};

} // namespace engine
