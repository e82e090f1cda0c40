#pragma once
// Component and asset types known to templates, by the name content files use.
#include "Asset.h"
#include "FieldList.h"
#include "core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    uint8_t hooks = 0xFF;       // HooksOf the type
    const void* kind = nullptr; // ComponentKind of the type
    /// The first component of this type on an object, or nullptr.
    std::function<Component*(SceneObject&)> find;
    /// Reads the configured fields of one component entry.
    std::function<bool(const Json&, LoadContext&, std::vector<Applier<Component>>&)> loadFields;
    std::vector<std::string> fieldNames;
};

struct AssetType {
    std::string name;
    std::function<std::shared_ptr<Asset>()> create;
    std::function<bool(const Json&, LoadContext&, std::vector<Applier<Asset>>&)> loadFields;
};

/// Each type and each name is registered once (engine asserts; where they are off, the first
/// registration stays).
class ComponentRegistry {
public:
    template <class T> static bool Register(const char* name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.hooks = HooksOf<T>();
        t.kind = ComponentKind<T>();
        t.find = [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
        auto list = std::make_shared<FieldList<T>>();
        if constexpr (HasDeclaredFields<T>) T::DeclareFields(*list);
        for (const auto& f : list->fields())
            t.fieldNames.push_back(f.name);
        t.loadFields = [list](const Json& j, LoadContext& ctx, std::vector<Applier<Component>>& out) {
            std::vector<Applier<T>> typed;
            if (!LoadFields(*list, j, {"type", "id", "enabled"}, ctx, typed)) return false;
            for (auto& a : typed)
                out.push_back([a](Component& c, InstantiateContext* ic) { a(static_cast<T&>(c), ic); });
            return true;
        };
        Add(std::move(t));
        return true;
    }
    template <class T> static bool RegisterAsset(const char* name) {
        AssetType t;
        t.name = name;
        t.create = [] { return std::shared_ptr<Asset>(new T()); };
        auto list = std::make_shared<FieldList<T>>();
        if constexpr (HasDeclaredFields<T>) T::DeclareFields(*list);
        t.loadFields = [list](const Json& j, LoadContext& ctx, std::vector<Applier<Asset>>& out) {
            std::vector<Applier<T>> typed;
            if (!LoadFields(*list, j, {"asset"}, ctx, typed)) return false;
            for (auto& a : typed)
                out.push_back([a](Asset& x, InstantiateContext* ic) { a(static_cast<T&>(x), ic); });
            return true;
        };
        AddAsset(std::move(t));
        return true;
    }

    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);
    static const AssetType* FindAsset(const std::string& name);
    /// The registered name of a component's type, or "" when unregistered.
    static std::string NameOf(const Component& c);

private:
    static void Add(ComponentType t);
    static void AddAsset(AssetType t);
};

} // namespace engine

/// Registers a component type for templates, under its class name. Use once, in its .cpp.
#define ROLLPAINT_COMPONENT(Type)                                                                            \
    namespace {                                                                                              \
    [[maybe_unused]] const bool rollpaintRegistered##Type =                                                  \
        ::engine::ComponentRegistry::Register<Type>(#Type);                                                  \
    }
/// Registers a data asset type ("asset": "Type" in its file). Use once, in its .cpp.
#define ROLLPAINT_ASSET(Type)                                                                                \
    namespace {                                                                                              \
    [[maybe_unused]] const bool rollpaintRegisteredAsset##Type =                                             \
        ::engine::ComponentRegistry::RegisterAsset<Type>(#Type);                                             \
    }
