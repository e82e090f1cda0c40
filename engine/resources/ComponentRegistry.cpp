#include "ComponentRegistry.h"

#include "core/Assert.h"

#include <unordered_map>

namespace engine {

namespace {
// Filled by static registrars before main; never freed so late lookups stay safe.
struct Tables {
    std::unordered_map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
    std::unordered_map<std::string, AssetType> assets;
};
Tables& T() {
    static auto* t = new Tables();
    return *t;
}
} // namespace

void ComponentRegistry::Add(ComponentType t) {
    ENGINE_ASSERT(!t.name.empty(), "a component type is registered under a name");
    ENGINE_ASSERT(!T().byName.count(t.name), "a component type name is registered twice");
    ENGINE_ASSERT(!T().byType.count(t.type), "a component type is registered twice");
    // The first registration stays (where the asserts are off).
    if (T().byName.count(t.name) || T().byType.count(t.type)) return;
    std::string name = t.name;
    auto& entry = T().byName[name] = std::move(t);
    T().byType[entry.type] = &entry;
}

void ComponentRegistry::AddAsset(AssetType t) {
    ENGINE_ASSERT(!t.name.empty(), "an asset type is registered under a name");
    ENGINE_ASSERT(!T().assets.count(t.name), "an asset type name is registered twice");
    if (T().assets.count(t.name)) return;
    std::string name = t.name;
    T().assets[name] = std::move(t);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto it = T().byType.find(type);
    return it == T().byType.end() ? nullptr : it->second;
}

const AssetType* ComponentRegistry::FindAsset(const std::string& name) {
    auto it = T().assets.find(name);
    return it == T().assets.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) {
    const ComponentType* t = Find(typeid(c));
    return t ? t->name : std::string();
}

} // namespace engine
