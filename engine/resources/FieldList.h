#pragma once
// One declaration per configured field drives loading from JSON (and any tool that lists a
// component's fields). A class declares them in a static DeclareFields(FieldList<Self>&).
#include "FieldCodec.h"
#include "core/Assert.h"

#include <string>
#include <vector>

namespace engine {

template <class C> class FieldList {
public:
    struct Field {
        std::string name;
        std::string kind; // the C++ type, for tools
        FieldRange range;
        std::function<std::optional<Applier<C>>(const Json&, LoadContext&)> load;
        bool optional = false; // a value that fails to load is logged and the field left as it is
    };

    /// A field whose numbers (each element of a vector, each axis of a Vec3) lie in `range`;
    /// without one they lie within MaxContentMagnitude. Out of range is a load error. Each
    /// name is declared once, for a member (engine asserts; where they are off, the first
    /// declaration of a name stays).
    template <class T, class B>
    FieldList& Add(const char* name, T B::*member, FieldRange range = FieldRange::Any) {
        static_assert(std::is_base_of_v<B, C>);
        ENGINE_ASSERT(name && *name, "a field is declared with a name");
        ENGINE_ASSERT(member != nullptr, "a field is declared for a member");
        ENGINE_ASSERT(!name || !Find(name), "a field name is declared twice");
        if (!name || !member || Find(name)) return *this;
        Field f;
        f.name = name;
        f.kind = typeid(T).name();
        f.range = range;
        f.load = [member, range](const Json& j, LoadContext& ctx) -> std::optional<Applier<C>> {
            if (!CheckRange(j, range, ctx.error)) return std::nullopt;
            auto a = FieldCodec<T>::Load(j, ctx);
            if (!a) return std::nullopt;
            return Applier<C>([member, a = std::move(*a)](C& obj, InstantiateContext* ic) {
                a(static_cast<B&>(obj).*member, ic);
            });
        };
        _fields.push_back(std::move(f));
        return *this;
    }

    /// A field the object can go without, such as a sound or an effect: when its value fails to
    /// load (a missing or damaged file it names), the error is logged with the file, the object
    /// path and the field, the field keeps its default, and the rest of the content loads.
    template <class T, class B> FieldList& AddOptional(const char* name, T B::*member) {
        const size_t before = _fields.size();
        Add(name, member);
        if (_fields.size() > before) _fields.back().optional = true;
        return *this;
    }

    const std::vector<Field>& fields() const { return _fields; }
    const Field* Find(const std::string& name) const {
        for (const auto& f : _fields)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    std::vector<Field> _fields;
};

template <class C>
concept HasDeclaredFields = requires(FieldList<C>& list) {
    C::DeclareFields(list);
};

/// Reads every key of `json` except `skipKeys` into appliers for C; unknown keys are errors.
template <class C>
bool LoadFields(const FieldList<C>& list, const Json& json, const std::vector<std::string>& skipKeys,
                LoadContext& ctx, std::vector<Applier<C>>& out) {
    return LoadObjectMembers(json, "an object", ctx, [&](const std::string& key, const Json& value) {
        if (std::find(skipKeys.begin(), skipKeys.end(), key) != skipKeys.end()) return true;
        const auto* f = list.Find(key);
        if (!f) {
            ctx.error = "field " + key + ": no such field";
            return false;
        }
        const std::string file = ctx.file;
        const size_t whereSize = ctx.where.size();
        ctx.where += "field " + key + ": ";
        auto a = f->load(value, ctx);
        ctx.file = file;
        if (!a && f->optional) {
            LogOptionalFieldError(ctx);
            ctx.where.resize(whereSize);
            ctx.error.clear();
            return true;
        }
        ctx.where.resize(whereSize);
        if (!a) {
            ctx.error = "field " + key + ": " + ctx.error;
            return false;
        }
        out.push_back(std::move(*a));
        return true;
    });
}

/// Plain records (structs with DeclareFields that are neither components nor assets, such as
/// the states of an animation controller) load from a JSON object with one key per field.
template <class R>
struct FieldCodec<R, std::enable_if_t<HasDeclaredFields<R> && !std::is_base_of_v<Component, R> &&
                                      !std::is_base_of_v<Asset, R>>> {
    static std::optional<Applier<R>> Load(const Json& j, LoadContext& ctx) {
        static const FieldList<R> list = [] {
            FieldList<R> l;
            R::DeclareFields(l);
            return l;
        }();
        std::vector<Applier<R>> fields;
        if (!LoadFields(list, j, {}, ctx, fields)) return std::nullopt;
        return Applier<R>([fields](R& dst, InstantiateContext* ic) {
            dst = R{};
            for (const auto& f : fields)
                f(dst, ic);
        });
    }
};

} // namespace engine
