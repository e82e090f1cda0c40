#include "Resources.h"

#include "core/Assert.h"
#include "core/EngineContext.h"
#include "core/Log.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {

ResourceState& State() {
    return EngineContext::Current().resources;
}
std::filesystem::path& Root() {
    return State().root;
}
std::unordered_map<std::string, std::shared_ptr<const Template>>& TemplateCache() {
    return State().templates;
}
std::unordered_map<std::string, std::shared_ptr<Asset>>& AssetCache() {
    return State().assets;
}

/// How to make each built-in asset: registered once per process, made once per run.
std::unordered_map<std::string, std::function<std::shared_ptr<Asset>()>>& Builtins() {
    // Allocated on first use and never destroyed, so static initialisers can register built-ins in
    // whatever order they run, and the map still exists while other statics are torn down.
    static auto* builtins = new std::unordered_map<std::string, std::function<std::shared_ptr<Asset>()>>();
    return *builtins;
}

/// Resource paths are relative and stay inside the content root: content data decides them.
/// Control characters are refused: a NUL would end the file name early.
bool IsSafeRelative(const std::string& path) {
    // Backslashes and colons are refused on every platform because Windows reads them as
    // separators and drive prefixes.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos)
        return false;
    // The cast matters where char is signed: a UTF-8 byte above 0x7f would be negative, compare
    // below 0x20 and be refused as a control character.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    // Whole parts are compared, so "ui/../x" is refused while "a..b" passes.
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part == ".") return false;
    return true;
}

/// The path as JSON writes it, control characters escaped, for messages.
std::string Quoted(const std::string& path) {
    // The replace handler substitutes invalid UTF-8; the default one would throw while an error
    // message is being built.
    return Json(path).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The byte at which `text` nests arrays and objects deeper than `maxDepth`, or npos. The
/// parser and everything that walks its result recurse once a level, so depth is checked
/// before parsing.
size_t TooDeepAt(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. Brackets inside
            // strings must not count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" returns 2, the offset of the third bracket. Unbalanced text
            // is left for the parser to report.
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

size_t LineAt(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

std::optional<Json> ParseFile(const std::string& resourcePath, LoadContext& ctx) {
    std::string file = resourcePath + ".json";
    ctx.file = "content/" + file;
    if (!Resources::Locate(file)) {
        ctx.error = "the resource path \"" + resourcePath + "\" leaves the content folder";
        return std::nullopt;
    }
    auto read = Resources::ReadFile(file, ctx.error);
    if (!read) return std::nullopt;
    std::string text = std::move(*read);
    if (size_t at = TooDeepAt(text, Resources::MaxJsonDepth); at != std::string::npos) {
        ctx.error = "JSON nested deeper than " + std::to_string(Resources::MaxJsonDepth) +
                    " levels at line " + std::to_string(LineAt(text, at));
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        ctx.error = "malformed JSON at line " + std::to_string(LineAt(text, e.byte)) + ": " + e.what();
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Well-formed text the parser still refuses, such as a number beyond a double (1e400).
        ctx.error = std::string("malformed JSON: ") + e.what();
        return std::nullopt;
    }
}

// Gathers the ids of this file's objects and components, and puts a repeated one in `dup`. It runs
// before ParseNode has checked anything, so it passes over wrongly shaped values and leaves them
// for ParseNode to report. Ids inside an included template are not gathered, so two instances of
// one template do not clash.
void CollectIds(const Json& node, std::vector<std::string>& ids, std::string& dup) {
    if (!node.is_object()) return;
    auto add = [&](const Json& j) {
        if (!j.contains("id") || !j["id"].is_string()) return;
        std::string id = j["id"].get<std::string>();
        if (std::find(ids.begin(), ids.end(), id) != ids.end() && dup.empty()) dup = id;
        ids.push_back(id);
    };
    add(node);
    if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"])
            add(c);
    if (node.contains("children") && node["children"].is_array())
        for (const auto& c : node["children"])
            CollectIds(c, ids, dup);
}

// Reads a key that may be absent, in which case `out` is left as it was. CheckRange lets
// non-numbers through, so a wrong type is reported by the decoder. A layer of 40 on the object
// "hero" ends up as "hero: layer: 40 is out of range 0..31", ParseNode adding the object's path.
template <class T>
bool Optional(const Json& j, const char* key, std::optional<T>& out, LoadContext& ctx,
              const FieldRange& range = FieldRange::Any) {
    if (!j.contains(key)) return true;
    T v{};
    std::string err;
    if (!CheckRange(j[key], range, err) || !ValueDecoder<T>::Decode(j[key], v, err)) {
        ctx.error = std::string(key) + ": " + err;
        return false;
    }
    out = v;
    return true;
}

/// Physics layers an object may be on.
constexpr FieldRange LayerRange{0.0f, 31.0f};

/// Reads one object at `level` (the root is 1) and measures what it instantiates into `size`.
bool ParseNode(const Json& j, const std::string& parentPath, int level, LoadContext& ctx, TemplateNode& node,
               TemplateSize& size) {
    static const std::vector<std::string> keys = {"name",     "id",       "tag",     "layer",      "active",
                                                  "position", "rotation", "scale",   "components", "children",
                                                  "template", "set",      "optional"};
    if (!j.is_object()) {
        ctx.error = parentPath + ": expected an object, found " + DescribeJson(j);
        return false;
    }
    std::string name;
    if (j.contains("name")) {
        if (!j["name"].is_string()) {
            ctx.error = parentPath + ": name: expected a string, found " + DescribeJson(j["name"]);
            return false;
        }
        name = j["name"].get<std::string>();
    }
    std::string here = parentPath.empty() ? (name.empty() ? "(root)" : name)
                                          : parentPath + "/" + (name.empty() ? "(unnamed)" : name);
    auto fail = [&](const std::string& what) {
        ctx.error = here + ": " + what;
        return false;
    };
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            return fail("unknown key \"" + it.key() + "\"");
    node.name = name;
    if (j.contains("id")) {
        if (!j["id"].is_string()) return fail("id: expected a string");
        node.id = j["id"].get<std::string>();
    }
    if (level > Resources::MaxNesting)
        return fail("objects nested deeper than " + std::to_string(Resources::MaxNesting) + " levels");
    if (!Optional(j, "tag", node.tag, ctx) || !Optional(j, "layer", node.layer, ctx, LayerRange) ||
        !Optional(j, "active", node.active, ctx) ||
        !Optional(j, "position", node.position, ctx, FieldRange::Coordinate) ||
        !Optional(j, "rotation", node.rotation, ctx) ||
        !Optional(j, "scale", node.scale, ctx, FieldRange::ScaleFactor))
        return fail(ctx.error);

    bool optional = false;
    if (j.contains("optional")) {
        if (!j["optional"].is_boolean()) return fail("optional: expected true or false");
        if (!j.contains("template")) return fail("optional: only a template instance is optional");
        optional = j["optional"].get<bool>();
    }
    if (j.contains("template")) {
        if (!j["template"].is_string()) return fail("template: expected a resource path");
        const std::string included = j["template"].get<std::string>();
        if (j.contains("components") || j.contains("children"))
            return fail("a template instance takes no components or children of its own");
        std::string file = ctx.file;
        node.instanceOf = Resources::LoadTemplate(included, ctx);
        ctx.file = file;
        if (!node.instanceOf && optional) {
            // The scene goes on without it: an empty object of that name stands in.
            Log::Error("[Resources] " + file + ": " + here + ": template " + Quoted(included) + ": " +
                       ctx.error + "; going on without it");
            ctx.error.clear();
            return true;
        }
        if (!node.instanceOf) return fail("template " + Quoted(included) + ": " + ctx.error);
        size = node.instanceOf->size();
        ++size.includes;
        if (level - 1 + size.depth > Resources::MaxNesting)
            return fail("template \"" + node.instanceOf->path() + "\" nests objects deeper than " +
                        std::to_string(Resources::MaxNesting) + " levels here");
        if (size.includes > Resources::MaxIncludeDepth)
            return fail("template \"" + node.instanceOf->path() + "\" includes templates deeper than " +
                        std::to_string(Resources::MaxIncludeDepth) + " levels");
        if (j.contains("set")) {
            const Json& set = j["set"];
            if (!set.is_object()) return fail("set: expected an object of component types");
            for (auto it = set.begin(); it != set.end(); ++it) {
                TemplateOverride ov;
                ov.type = ComponentRegistry::Find(it.key());
                if (!ov.type) return fail("set: unknown component type \"" + it.key() + "\"");
                ctx.where = here + ": set " + it.key() + ": ";
                const bool loaded = ov.type->loadFields(it.value(), ctx, ov.fields);
                ctx.where.clear();
                if (!loaded) return fail(it.key() + ": " + ctx.error);
                node.overrides.push_back(std::move(ov));
            }
        }
        return true;
    }
    if (j.contains("set")) return fail("set: only a template instance takes \"set\"");

    if (j.contains("components")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) return fail("components: expected an array");
        for (size_t i = 0; i < comps.size(); ++i) {
            const Json& cj = comps[i];
            std::string at = "components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return fail(at + ": expected an object with a \"type\"");
            TemplateComponent tc;
            std::string typeName = cj["type"].get<std::string>();
            tc.type = ComponentRegistry::Find(typeName);
            if (!tc.type) return fail(at + ": unknown component type \"" + typeName + "\"");
            if (cj.contains("id")) {
                if (!cj["id"].is_string()) return fail(at + " " + typeName + ": id: expected a string");
                tc.id = cj["id"].get<std::string>();
            }
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean())
                    return fail(at + " " + typeName + ": enabled: expected true or false");
                tc.enabled = cj["enabled"].get<bool>();
            }
            ctx.where = here + ": " + typeName + ": ";
            const bool loaded = tc.type->loadFields(cj, ctx, tc.fields);
            ctx.where.clear();
            if (!loaded) return fail(typeName + ": " + ctx.error);
            node.components.push_back(std::move(tc));
        }
    }
    if (j.contains("children")) {
        const Json& ch = j["children"];
        if (!ch.is_array()) return fail("children: expected an array");
        for (const auto& cj : ch) {
            TemplateNode child;
            TemplateSize childSize;
            if (!ParseNode(cj, here, level + 1, ctx, child, childSize)) return false;
            // Each count stays within the limit, so the sum cannot overflow.
            size.objects += childSize.objects;
            size.depth = std::max(size.depth, childSize.depth + 1);
            size.includes = std::max(size.includes, childSize.includes);
            if (size.objects > Resources::MaxTemplateObjects)
                return fail("instantiates more than " + std::to_string(Resources::MaxTemplateObjects) +
                            " objects");
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

/// Puts `path` on the list of files being loaded while it loads. The outermost load owns the
/// list; nested loads share it.
struct LoadScope {
    LoadContext& ctx;
    std::vector<std::string> outermost;
    bool owns;
    // Copying is deleted below because ctx.loading may point at this object's own `outermost`,
    // which a copy would not share.
    LoadScope(LoadContext& c, const std::string& path) : ctx(c), owns(!c.loading) {
        if (owns) ctx.loading = &outermost;
        ctx.loading->push_back(path);
    }
    ~LoadScope() {
        ctx.loading->pop_back();
        if (owns) ctx.loading = nullptr;
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
};

/// Parses a file loaded on behalf of `parent`, which receives the error when it cannot.
std::optional<Json> ParseNested(const std::string& path, LoadContext& parent, LoadContext& ctx) {
    // The parent's LoadScope must already exist here. With a null list, a nested load would begin
    // a list of its own and a cycle between files would go unnoticed.
    ctx.loading = parent.loading;
    auto json = ParseFile(path, ctx);
    if (!json) parent.error = ctx.file + ": " + ctx.error;
    return json;
}

// Call this before LoadScope adds `path` to the list, or the path would find itself there and be
// refused as a cycle.
bool CheckPath(const std::string& path, LoadContext& ctx) {
    if (!IsSafeRelative(path)) {
        ctx.file = Quoted(path);
        ctx.error = "the resource path " + Quoted(path) + " is not a relative path inside the content folder";
        return false;
    }
    // No list means that no load is in progress, so there is nothing to include the file.
    if (!ctx.loading) return true;
    if (std::find(ctx.loading->begin(), ctx.loading->end(), path) != ctx.loading->end()) {
        ctx.error = "\"" + path + "\" includes itself";
        return false;
    }
    if (ctx.loading->size() >= static_cast<size_t>(Resources::MaxIncludeDepth)) {
        ctx.error = "\"" + path + "\": files include each other deeper than " +
                    std::to_string(Resources::MaxIncludeDepth) + " levels";
        return false;
    }
    return true;
}

} // namespace

// Cache keys are relative to the root, so entries from the old root would answer for different
// files under the new one.
void Resources::SetContentRoot(const std::filesystem::path& root) {
    Root() = root;
    ClearCache();
}

const std::filesystem::path& Resources::contentRoot() {
    return Root();
}

// Templates and assets still held elsewhere live on through their shared_ptr; the next load of the
// same path builds a separate object. Built-ins already made are kept.
void Resources::ClearCache() {
    TemplateCache().clear();
    AssetCache().clear();
}

std::optional<std::filesystem::path> Resources::Locate(const std::string& relativeFile) {
    if (!IsSafeRelative(relativeFile)) return std::nullopt;
    // A symbolic link inside the folder may point out of it: compare the resolved paths.
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist, so a missing file gets through
    // here and is reported when it is opened.
    std::filesystem::path root = std::filesystem::weakly_canonical(Root(), ec);
    if (ec) return std::nullopt;
    std::filesystem::path file = std::filesystem::weakly_canonical(root / relativeFile, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, so with the root /data/content a file under /data/content2
    // differs at the last root component and is refused. A root that ends in a slash has an empty
    // final component, which the file need not match.
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (r != root.end() && !(std::next(r) == root.end() && r->empty())) return std::nullopt;
    return file;
}

std::optional<std::string> Resources::ReadFile(const std::string& relativeFile, std::string& error) {
    auto file = Locate(relativeFile);
    if (!file) {
        error = "is not a relative path inside the content folder";
        return std::nullopt;
    }
    // Only a regular file is content: opening a FIFO waits for a writer for ever, a device may
    // never end, and a folder reads as nothing. Symbolic links are followed (Locate keeps them
    // inside the content root).
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(*file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        error = "file not found";
        return std::nullopt;
    }
    if (ec || status.type() != std::filesystem::file_type::regular) {
        error = "is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return ss.str();
}

std::optional<std::string> Resources::ReadText(const std::string& relativeFile) {
    std::string error;
    auto text = ReadFile(relativeFile, error);
    if (!text) ReportError(relativeFile, error);
    return text;
}

void Resources::ReportError(const std::string& path, const std::string& message) {
    Log::Error("[Resources] " + path + ": " + message);
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path, LoadContext& parent) {
    // A template enters the cache only when complete, so one that includes itself is not found
    // here and goes on to CheckPath, which refuses it.
    if (auto it = TemplateCache().find(path); it != TemplateCache().end()) return it->second;
    if (!CheckPath(path, parent)) return nullptr;
    LoadScope scope(parent, path);
    LoadContext ctx;
    auto json = ParseNested(path, parent, ctx);
    if (!json) return nullptr;
    if (json->is_object() && json->contains("asset")) {
        parent.error = ctx.file + ": is a data asset, not a template";
        return nullptr;
    }
    // Ids are gathered before any field is read, so the list in ctx.localIds also holds those of
    // objects further down the file.
    std::vector<std::string> ids;
    std::string dup;
    CollectIds(*json, ids, dup);
    if (!dup.empty()) {
        parent.error = ctx.file + ": the id \"" + dup + "\" is used twice";
        return nullptr;
    }
    ctx.localIds = &ids;
    // Kept aside because loads started with ctx while the nodes are parsed may change ctx.file,
    // and the message has to name this file.
    std::string file = ctx.file;
    TemplateNode root;
    TemplateSize size;
    if (!ParseNode(*json, "", 1, ctx, root, size)) {
        parent.error = file + ": " + ctx.error;
        return nullptr;
    }
    auto t = std::make_shared<const Template>(path, std::move(root), size);
    // Failures return before this point and are not cached, so a later call reads the file again.
    TemplateCache()[path] = t;
    return t;
}

void Resources::RegisterBuiltin(const std::string& path, std::function<std::shared_ptr<Asset>()> make) {
    ENGINE_ASSERT(!path.empty(), "a built-in asset is registered under a path");
    ENGINE_ASSERT(static_cast<bool>(make), "a built-in asset is registered with a way to make it");
    ENGINE_ASSERT(!Builtins().count(path), "a built-in asset path is registered twice");
    if (path.empty() || !make || Builtins().count(path)) return;
    Builtins()[path] = std::move(make);
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, LoadContext& parent) {
    if (auto b = Builtins().find(path); b != Builtins().end()) {
        std::shared_ptr<Asset>& made = State().builtins[path];
        if (!made) {
            made = b->second();
            made->_resourcePath = path;
        }
        return made;
    }
    if (auto it = AssetCache().find(path); it != AssetCache().end()) return it->second;
    if (!CheckPath(path, parent)) return nullptr;
    LoadScope scope(parent, path);
    static const std::vector<std::string> noIds; // an asset declares no ids, so no reference resolves
    LoadContext ctx;
    ctx.localIds = &noIds;
    auto json = ParseNested(path, parent, ctx);
    if (!json) return nullptr;
    if (!json->is_object() || !json->contains("asset") || !(*json)["asset"].is_string()) {
        parent.error = ctx.file + ": expected an object with an \"asset\" type name";
        return nullptr;
    }
    std::string typeName = (*json)["asset"].get<std::string>();
    const AssetType* type = ComponentRegistry::FindAsset(typeName);
    if (!type) {
        parent.error = ctx.file + ": unknown asset type \"" + typeName + "\"";
        return nullptr;
    }
    std::vector<Applier<Asset>> fields;
    std::string file = ctx.file;
    ctx.where = typeName + ": ";
    const bool loaded = type->loadFields(*json, ctx, fields);
    ctx.where.clear();
    if (!loaded) {
        parent.error = file + ": " + typeName + ": " + ctx.error;
        return nullptr;
    }
    std::shared_ptr<Asset> asset = type->create();
    asset->_resourcePath = path;
    for (const auto& f : fields)
        f(*asset, nullptr);
    std::string invalid;
    if (!asset->OnLoaded(invalid)) {
        parent.error = file + ": " + typeName + ": " + invalid;
        return nullptr;
    }
    AssetCache()[path] = asset;
    return asset;
}

// Entry point for callers outside a load: it starts with a fresh context and logs the error that
// the nested calls passed up. Code already inside a load must use the overload taking its
// LoadContext, or cycles would not be seen.
std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    LoadContext ctx; // the first file's LoadScope gives it the list of files being loaded
    auto t = LoadTemplate(path, ctx);
    if (!t) Log::Error("[Resources] " + ctx.error);
    return t;
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    LoadContext ctx;
    auto a = LoadAsset(path, ctx);
    if (!a) Log::Error("[Resources] " + ctx.error);
    return a;
}

} // namespace engine
