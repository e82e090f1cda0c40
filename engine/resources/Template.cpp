#include "Template.h"

#include "core/Log.h"
#include "core/Scene.h"

namespace engine {

namespace {
using Built = std::vector<std::pair<Component*, const std::vector<Applier<Component>>*>>;

SceneObject* BuildNode(const TemplateNode& node, Scene& scene, Transform* parent, InstantiateContext& ctx,
                       Built& built);

/// Builds a nested template with its own id space and fills in its fields at once.
SceneObject* BuildNested(const Template& t, Scene& scene, Transform* parent) {
    InstantiateContext ctx;
    ctx.file = t.path();
    Built built;
    SceneObject* root = BuildNode(t.root(), scene, parent, ctx, built);
    // The nested template's own fields are set here, before the outer list runs, so an override
    // from the enclosing template comes later and wins.
    for (auto& [c, fields] : built)
        for (const auto& f : *fields)
            f(*c, &ctx);
    for (const auto& e : ctx.errors)
        Log::Error("[Resources] " + ctx.file + ": " + e);
    return root;
}

SceneObject* BuildNode(const TemplateNode& node, Scene& scene, Transform* parent, InstantiateContext& ctx,
                       Built& built) {
    SceneObject* obj;
    if (node.instanceOf) {
        obj = BuildNested(*node.instanceOf, scene, parent);
        if (!node.name.empty()) obj->SetName(node.name);
    } else {
        obj = scene.CreateObject(node.name, parent);
    }
    Transform& t = obj->transform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalRotation(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);
    if (node.tag) obj->SetTag(*node.tag);
    if (node.layer) obj->SetLayer(*node.layer);
    if (node.active) obj->SetActive(*node.active);
    if (!node.id.empty()) ctx.objects[node.id] = obj;

    for (const auto& tc : node.components) {
        std::unique_ptr<Component> c = tc.type->create();
        Component* raw = c.get();
        obj->Attach(std::move(c), tc.type->hooks, tc.type->kind);
        if (!tc.enabled) raw->SetEnabled(false);
        if (!tc.id.empty()) ctx.components[tc.id] = raw;
        built.emplace_back(raw, &tc.fields);
    }
    for (const auto& ov : node.overrides) {
        if (Component* c = ov.type->find(*obj))
            built.emplace_back(c, &ov.fields);
        else
            ctx.errors.push_back(obj->Path() + ": the nested template has no " + ov.type->name +
                                 " to set fields on");
    }
    for (const auto& child : node.children)
        BuildNode(child, scene, &t, ctx, built);
    return obj;
}
} // namespace

SceneObject* Template::Instantiate(Scene& scene, Transform* parent) const {
    // Lives until return, so components wake with their fields already set.
    Scene::WakeBatch batch(scene);
    InstantiateContext ctx;
    ctx.file = _path;
    Built built;
    SceneObject* root = BuildNode(_root, scene, parent, ctx, built);
    for (auto& [c, fields] : built)
        for (const auto& f : *fields)
            f(*c, &ctx);
    for (const auto& e : ctx.errors)
        Log::Error("[Resources] " + _path + ": " + e);
    return root;
}

bool Template::RootHas(std::type_index type) const {
    const TemplateNode* n = &_root;
    // An instance node without components of its own is looked through to the nested root, level
    // by level.
    while (n->instanceOf && n->components.empty())
        n = &n->instanceOf->root();
    for (const auto& c : n->components)
        if (c.type->type == type) return true;
    return false;
}

} // namespace engine
