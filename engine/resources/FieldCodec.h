#pragma once
// How a configured field's JSON value becomes a C++ value. Each codec turns the JSON into an
// Applier at load time (so type errors surface when the file loads) which writes the value
// into a fresh component when a template is instantiated (references resolve then).
//
// Only the declaration of the JSON type is needed here: every header that declares fields
// includes this one, and the JSON library's full header is expensive to compile. Codec templates
// therefore read JSON through the functions under "JSON access", which FieldCodec.cpp defines.
//
// Sections: contexts · JSON access · plain values · vectors · references · asset references.
#include "Asset.h"
#include "FieldRange.h"
#include "core/Color.h"
#include "core/Quat.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "core/Vec2.h"
#include "core/Vec3.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::json;
class Component;
class SceneObject;
class Template;

// ---- contexts ----

/// What a loader knows while reading one file.
struct LoadContext {
    std::string file;                                   // resource file, for messages
    const std::vector<std::string>* localIds = nullptr; // ids declared in the file; null: not checked
    std::vector<std::string>* loading = nullptr;        // resource paths being loaded, outermost first,
                                                        // shared by every file of one load
    std::string error;                                  // the first error, if any
    std::string where; // object path, component and fields being read ("Root/A: Light: field x: "),
                       // for errors an optional field logs itself
};

/// Local ids of one template instance, mapped to what was built for them.
struct InstantiateContext {
    std::unordered_map<std::string, SceneObject*> objects;
    std::unordered_map<std::string, Component*> components;
    std::string file;
    std::vector<std::string> errors;
};

template <class T> using Applier = std::function<void(T&, InstantiateContext*)>;

template <class T, class Enable = void> struct FieldCodec; // specialise for new field types

// ---- JSON access ----

/// Describes a JSON value briefly for error messages.
std::string DescribeJson(const Json& j);
/// Calls `load` on each element of an array in order, stopping at the first false; the error
/// it leaves in `ctx` gets the element's index in front ("[2]: ...").
bool LoadArrayItems(const Json& j, LoadContext& ctx, const std::function<bool(const Json& item)>& load);
/// Calls `load` on each key and value of an object, stopping at the first false; anything else
/// is an error naming `expected` ("an object").
bool LoadObjectMembers(const Json& j, const char* expected, LoadContext& ctx,
                       const std::function<bool(const std::string& key, const Json& value)>& load);
/// Logs the error an optional field's value left in `ctx`, with the file, `ctx.where` and that
/// the load goes on without it.
void LogOptionalFieldError(const LoadContext& ctx);
/// A resource path string, or null as an empty optional.
bool ParseResourcePath(const Json& j, LoadContext& ctx, std::optional<std::string>& path);

// ---- plain values ----

/// Codec for a value fully known at load time. Specialise ValueDecoder<T>::Decode.
template <class T> struct ValueDecoder;
/// Enumerations are stored as their integer value (FieldCodec below).

template <class T> struct PlainCodec {
    static std::optional<Applier<T>> Load(const Json& j, LoadContext& ctx) {
        T value{};
        std::string err;
        if (!ValueDecoder<T>::Decode(j, value, err)) {
            ctx.error = err;
            return std::nullopt;
        }
        return Applier<T>([value](T& dst, InstantiateContext*) { dst = value; });
    }
};

template <> struct ValueDecoder<bool> { static bool Decode(const Json& j, bool& out, std::string& err); };
template <> struct ValueDecoder<int> { static bool Decode(const Json& j, int& out, std::string& err); };
template <> struct ValueDecoder<float> { static bool Decode(const Json& j, float& out, std::string& err); };
template <> struct ValueDecoder<std::string> {
    static bool Decode(const Json& j, std::string& out, std::string& err);
};
template <> struct ValueDecoder<Vec2> { static bool Decode(const Json& j, Vec2& out, std::string& err); };
template <> struct ValueDecoder<Vec3> { static bool Decode(const Json& j, Vec3& out, std::string& err); };
/// Three numbers are Euler angles in degrees; four are a quaternion x, y, z, w.
template <> struct ValueDecoder<Quat> { static bool Decode(const Json& j, Quat& out, std::string& err); };
/// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct ValueDecoder<Color> { static bool Decode(const Json& j, Color& out, std::string& err); };

template <> struct FieldCodec<bool> : PlainCodec<bool> {};
template <> struct FieldCodec<int> : PlainCodec<int> {};
template <> struct FieldCodec<float> : PlainCodec<float> {};
template <> struct FieldCodec<std::string> : PlainCodec<std::string> {};
template <> struct FieldCodec<Vec2> : PlainCodec<Vec2> {};
template <> struct FieldCodec<Vec3> : PlainCodec<Vec3> {};
template <> struct FieldCodec<Quat> : PlainCodec<Quat> {};
template <> struct FieldCodec<Color> : PlainCodec<Color> {};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::optional<Applier<E>> Load(const Json& j, LoadContext& ctx) {
        int v = 0;
        std::string err;
        if (!ValueDecoder<int>::Decode(j, v, err)) {
            ctx.error = err;
            return std::nullopt;
        }
        E e = static_cast<E>(v);
        return Applier<E>([e](E& dst, InstantiateContext*) { dst = e; });
    }
};

// ---- vectors ----

template <class T> struct FieldCodec<std::vector<T>> {
    static std::optional<Applier<std::vector<T>>> Load(const Json& j, LoadContext& ctx) {
        std::vector<Applier<T>> items;
        bool loaded = LoadArrayItems(j, ctx, [&](const Json& item) {
            auto a = FieldCodec<T>::Load(item, ctx);
            if (!a) return false;
            items.push_back(std::move(*a));
            return true;
        });
        if (!loaded) return std::nullopt;
        return Applier<std::vector<T>>([items](std::vector<T>& dst, InstantiateContext* ic) {
            dst.assign(items.size(), T{});
            for (size_t i = 0; i < items.size(); ++i)
                items[i](dst[i], ic);
        });
    }
};

// ---- references inside a template: {"ref": "localId"} or null ----

/// Resolves a local id to a T: a component with that id, or the T on an object with that id.
Component* ResolveComponentRef(const std::string& id, InstantiateContext& ctx,
                               const std::function<Component*(SceneObject&)>& find,
                               const std::function<bool(Component*)>& isT);
SceneObject* ResolveObjectRef(const std::string& id, InstantiateContext& ctx);
/// Parses {"ref": "id"} (or null, giving ""); checks the id exists in the template.
bool ParseLocalRef(const Json& j, LoadContext& ctx, std::string& id);

template <class T> struct FieldCodec<Ref<T>> {
    static std::optional<Applier<Ref<T>>> Load(const Json& j, LoadContext& ctx) {
        std::string id;
        if (!ParseLocalRef(j, ctx, id)) return std::nullopt;
        return Applier<Ref<T>>([id](Ref<T>& dst, InstantiateContext* ic) {
            if (id.empty() || !ic) {
                dst = nullptr;
                return;
            }
            if constexpr (std::is_same_v<T, SceneObject>) {
                dst = ResolveObjectRef(id, *ic);
            } else {
                Component* c = ResolveComponentRef(
                    id, *ic, [](SceneObject& o) -> Component* { return o.template GetComponent<T>(); },
                    [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
                dst = c ? dynamic_cast<T*>(c) : nullptr;
            }
        });
    }
};

// ---- asset references: a resource path string, or null ----

std::shared_ptr<const Template> LoadTemplateForField(const std::string& path, LoadContext& ctx);
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, LoadContext& ctx);

template <> struct FieldCodec<std::shared_ptr<const Template>> {
    static std::optional<Applier<std::shared_ptr<const Template>>> Load(const Json& j, LoadContext& ctx);
};

template <class T> struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::optional<Applier<std::shared_ptr<T>>> Load(const Json& j, LoadContext& ctx) {
        std::optional<std::string> path;
        if (!ParseResourcePath(j, ctx, path)) return std::nullopt;
        if (!path)
            return Applier<std::shared_ptr<T>>(
                [](std::shared_ptr<T>& d, InstantiateContext*) { d = nullptr; });
        auto asset = LoadAssetForField(*path, ctx);
        if (!asset) return std::nullopt;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) {
            ctx.error = "\"" + *path + "\" is not an asset of the expected type";
            return std::nullopt;
        }
        return Applier<std::shared_ptr<T>>(
            [typed](std::shared_ptr<T>& d, InstantiateContext*) { d = typed; });
    }
};

} // namespace engine
