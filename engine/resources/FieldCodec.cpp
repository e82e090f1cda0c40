#include "FieldCodec.h"

#include "Resources.h"
#include "core/Component.h"
#include "core/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

// Arrays are described by length and objects by kind alone, which keeps messages short however
// large the value is.
std::string DescribeJson(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean " + j.dump();
    case Json::value_t::string:
        return "string " + j.dump();
    case Json::value_t::array:
        return "an array of " + std::to_string(j.size());
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "number " + j.dump();
    default:
        return "an unsupported value";
    }
}

bool LoadArrayItems(const Json& j, LoadContext& ctx, const std::function<bool(const Json& item)>& load) {
    if (!j.is_array()) {
        ctx.error = "expected an array, found " + DescribeJson(j);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i)
        if (!load(j[i])) {
            // Nested arrays build up a path, since each level puts its index in front: a failure
            // in item 0 of item 2 reads "[2]: [0]: ...". The callback has to set ctx.error before
            // returning false.
            ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
            return false;
        }
    return true;
}

bool LoadObjectMembers(const Json& j, const char* expected, LoadContext& ctx,
                       const std::function<bool(const std::string& key, const Json& value)>& load) {
    if (!j.is_object()) {
        ctx.error = std::string("expected ") + expected + ", found " + DescribeJson(j);
        return false;
    }
    // No key is added to the error here, so the callback has to name the member itself if the
    // message needs it.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!load(it.key(), it.value())) return false;
    return true;
}

// False means an error, while true with an empty `path` means the content said null. Callers must
// test both.
bool ParseResourcePath(const Json& j, LoadContext& ctx, std::optional<std::string>& path) {
    if (j.is_null()) {
        path.reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.error = "expected a resource path, found " + DescribeJson(j);
        return false;
    }
    path = j.get<std::string>();
    return true;
}

namespace {
// Shared ending for messages about numbers ReadContentFloat refuses.
std::string TooLarge() {
    return "the range of content numbers " + FieldRange::Any.Describe();
}

// `out` needs room for maxCount floats. Slots past the array's length are not written, so a caller
// accepting a shorter form must preset them or not read them. On failure some elements may already
// be written; the decoders here fill a local array and leave their own `out` alone.
bool Numbers(const Json& j, size_t minCount, size_t maxCount, float* out, std::string& err) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        err = "expected an array of " + std::to_string(minCount) +
              (maxCount != minCount ? " or " + std::to_string(maxCount) : "") + " numbers, found " +
              DescribeJson(j);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            err = "element " + std::to_string(i) + " is " + DescribeJson(j[i]) + ", expected a number";
            return false;
        }
        if (!ReadContentFloat(j[i], out[i])) {
            err = "element " + std::to_string(i) + " is " + j[i].dump() + ", beyond " + TooLarge();
            return false;
        }
    }
    return true;
}
} // namespace

bool ValueDecoder<bool>::Decode(const Json& j, bool& out, std::string& err) {
    if (!j.is_boolean()) {
        err = "expected true or false, found " + DescribeJson(j);
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool ValueDecoder<int>::Decode(const Json& j, int& out, std::string& err) {
    // The type test comes first, so get is reached with an integer. A number written as 3.0 is
    // parsed as floating point and refused.
    if (!j.is_number_integer() || j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX) {
        err = "expected a 32-bit integer, found " + DescribeJson(j);
        return false;
    }
    out = j.get<int>();
    return true;
}

bool ValueDecoder<float>::Decode(const Json& j, float& out, std::string& err) {
    if (!j.is_number()) {
        err = "expected a number, found " + DescribeJson(j);
        return false;
    }
    if (!ReadContentFloat(j, out)) {
        err = j.dump() + " is beyond " + TooLarge();
        return false;
    }
    return true;
}

bool ValueDecoder<std::string>::Decode(const Json& j, std::string& out, std::string& err) {
    if (!j.is_string()) {
        err = "expected a string, found " + DescribeJson(j);
        return false;
    }
    out = j.get<std::string>();
    return true;
}

bool ValueDecoder<Vec2>::Decode(const Json& j, Vec2& out, std::string& err) {
    float v[2];
    if (!Numbers(j, 2, 2, v, err)) return false;
    out = {v[0], v[1]};
    return true;
}

bool ValueDecoder<Vec3>::Decode(const Json& j, Vec3& out, std::string& err) {
    float v[3];
    if (!Numbers(j, 3, 3, v, err)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool ValueDecoder<Quat>::Decode(const Json& j, Quat& out, std::string& err) {
    float v[4];
    if (!Numbers(j, 3, 4, v, err)) return false;
    // The element count picks the form. With three numbers v[3] is uninitialised, and this branch
    // does not read it. Four numbers are normalised, so content need not give a unit quaternion.
    out = j.size() == 3 ? Quat::Euler(v[0], v[1], v[2]) : Quat{v[0], v[1], v[2], v[3]}.Normalized();
    return true;
}

bool ValueDecoder<Color>::Decode(const Json& j, Color& out, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Length, '#' and digits are all checked before conversion, so std::stoi below gets two
        // hex digits and cannot throw. The cast to unsigned char is required because isxdigit is
        // undefined for negative char values.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(),
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hex) {
            err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + DescribeJson(j);
            return false;
        }
        auto byte = [&](size_t at) {
            return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        // The arguments are positions in the string, after the '#'. "#FF8000" gives 1, 128/255
        // (about 0.502) and 0, with alpha 1 because there are no last two digits.
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
    }
    // Alpha is preset to 1, and Numbers leaves it alone when three elements are given.
    float v[4] = {0, 0, 0, 1};
    if (!Numbers(j, 3, 4, v, err)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Null yields an empty id, which the Ref codec turns into a null reference. The object must have
// "ref" as its sole member, so a misspelt or extra key is an error.
bool ParseLocalRef(const Json& j, LoadContext& ctx, std::string& id) {
    if (j.is_null()) {
        id.clear();
        return true;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.error = "expected a reference {\"ref\": \"id\"} or null, found " + DescribeJson(j);
        return false;
    }
    id = j["ref"].get<std::string>();
    // Without a list of ids the check is skipped, and an unknown id shows up when the reference is
    // resolved.
    if (ctx.localIds && std::find(ctx.localIds->begin(), ctx.localIds->end(), id) == ctx.localIds->end()) {
        ctx.error = "reference to unknown id \"" + id + "\"";
        return false;
    }
    return true;
}

// An object id is tried first; a component id leads to the object that owns the component. Failure
// is added to ctx.errors and gives null, so resolving can go on and collect further errors.
SceneObject* ResolveObjectRef(const std::string& id, InstantiateContext& ctx) {
    if (auto it = ctx.objects.find(id); it != ctx.objects.end()) return it->second;
    if (auto it = ctx.components.find(id); it != ctx.components.end()) return &it->second->sceneObject();
    ctx.errors.push_back("reference to unknown id \"" + id + "\"");
    return nullptr;
}

// Component ids come before object ids. If the named component has the wrong type, `find` searches
// the object it sits on, so a reference to one component can reach a sibling of the wanted type.
// The object table is consulted just when no component has the id.
Component* ResolveComponentRef(const std::string& id, InstantiateContext& ctx,
                               const std::function<Component*(SceneObject&)>& find,
                               const std::function<bool(Component*)>& isT) {
    if (auto it = ctx.components.find(id); it != ctx.components.end()) {
        if (isT(it->second)) return it->second;
        if (Component* c = find(it->second->sceneObject())) return c;
    } else if (auto ot = ctx.objects.find(id); ot != ctx.objects.end()) {
        if (Component* c = find(*ot->second)) return c;
    }
    ctx.errors.push_back("reference \"" + id + "\" does not lead to a component of the field's type");
    return nullptr;
}

void LogOptionalFieldError(const LoadContext& ctx) {
    Log::Error("[Resources] " + ctx.file + ": " + ctx.where + ctx.error + "; going on without it");
}

// This and the next function let the codec templates in the header load resources without
// including Resources.h there.
std::shared_ptr<const Template> LoadTemplateForField(const std::string& path, LoadContext& ctx) {
    return Resources::LoadTemplate(path, ctx);
}

std::shared_ptr<Asset> LoadAssetForField(const std::string& path, LoadContext& ctx) {
    return Resources::LoadAsset(path, ctx);
}

std::optional<Applier<std::shared_ptr<const Template>>>
FieldCodec<std::shared_ptr<const Template>>::Load(const Json& j, LoadContext& ctx) {
    using P = std::shared_ptr<const Template>;
    std::optional<std::string> path;
    if (!ParseResourcePath(j, ctx, path)) return std::nullopt;
    // An explicit null still produces an applier, which clears the field. An empty optional would
    // mean that loading failed.
    if (!path) return Applier<P>([](P& d, InstantiateContext*) { d = nullptr; });
    P t = LoadTemplateForField(*path, ctx);
    if (!t) return std::nullopt;
    // The applier holds a shared pointer, so the template stays alive as long as the applier does,
    // and the fields it fills share that one template.
    return Applier<P>([t](P& d, InstantiateContext*) { d = t; });
}

} // namespace engine
