/*
 * Keeps material properties in maps keyed by integer ids, which a process-wide table hands out per
 * name. Getters look an id up and fall back to a default when it is unset. On loading, the texture
 * slot codec turns JSON into an applier that later writes the slot, and OnLoaded then checks the
 * queue and names the material.
 */
#include "Material.h"

#include "resources/ComponentRegistry.h"

#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

ROLLPAINT_ASSET(Material)

namespace {
struct PropertyTable {
    // An id is the name's index in names, so entries must never be removed or reordered.
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyTable& Properties() {
    // Created on first use, so static initialisers such as ColorId can call it in whatever order
    // they run. It is never deleted, so it also outlasts static destructors.
    static auto* table = new PropertyTable();
    return *table;
}
} // namespace

int Material::PropertyToID(const std::string& name) {
    auto& t = Properties();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.push_back(name);
    t.ids.emplace(name, id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string unknown = "?";
    const auto& names = Properties().names;
    return id >= 0 && static_cast<size_t>(id) < names.size() ? names[static_cast<size_t>(id)] : unknown;
}

const int Material::ColorId = Material::PropertyToID("_Color");
const int Material::MainTexId = Material::PropertyToID("_MainTex");
const int Material::ScaleId = Material::PropertyToID("_Scale");

int Material::renderQueue() const {
    // A negative value means no queue was set; 0 is a valid queue.
    if (_renderQueue >= 0) return _renderQueue;
    return blended() ? RenderQueue::Transparent : RenderQueue::Geometry;
}

Color Material::GetColor(int id) const {
    // find rather than operator[], so that reading an unset property does not create it and
    // HasColor stays false.
    auto it = _colors.values.find(id);
    return it == _colors.values.end() ? Color::White() : it->second;
}

float Material::GetFloat(int id) const {
    auto it = _floats.values.find(id);
    return it == _floats.values.end() ? 0.0f : it->second;
}

bool Material::HasTexture(int id) const {
    auto it = _textures.values.find(id);
    // A slot may exist with just an offset or scale, so its presence alone does not prove a
    // texture.
    return it != _textures.values.end() && it->second.texture;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    auto it = _textures.values.find(id);
    return it == _textures.values.end() ? nullptr : it->second.texture;
}

Vec2 Material::GetTextureOffset(int id) const {
    auto it = _textures.values.find(id);
    return it == _textures.values.end() ? Vec2{0, 0} : it->second.offset;
}

Vec2 Material::GetTextureScale(int id) const {
    auto it = _textures.values.find(id);
    return it == _textures.values.end() ? Vec2{1, 1} : it->second.scale;
}

bool Material::OnLoaded(std::string& error) {
    // -1 passes because it is the unset value; the message names the range that content may choose
    // from.
    if (_renderQueue < -1 || _renderQueue > 5000) {
        error = "renderQueue must be between 0 and 5000, not " + std::to_string(_renderQueue);
        return false;
    }
    name = resourcePath();
    return true;
}

std::optional<Applier<TextureSlot>> FieldCodec<TextureSlot>::Load(const Json& j, LoadContext& ctx) {
    using TexturePtr = std::shared_ptr<Texture>;
    // The short form writes the texture and leaves the offset and scale of the destination as they
    // were.
    if (j.is_string() || j.is_null()) {
        auto tex = FieldCodec<TexturePtr>::Load(j, ctx);
        if (!tex) return std::nullopt;
        return Applier<TextureSlot>(
            [a = *tex](TextureSlot& dst, InstantiateContext* ic) { a(dst.texture, ic); });
    }
    if (!j.is_object()) {
        ctx.error =
            "expected a texture path or {\"texture\", \"offset\", \"scale\"}, found " + DescribeJson(j);
        return std::nullopt;
    }
    // Starts from the defaults, so an omitted offset is 0,0 and an omitted scale 1,1.
    TextureSlot slot;
    std::optional<Applier<TexturePtr>> tex;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string err;
        if (it.key() == "texture") {
            tex = FieldCodec<TexturePtr>::Load(it.value(), ctx);
            if (!tex) return std::nullopt;
        } else if (it.key() == "offset") {
            if (!ValueDecoder<Vec2>::Decode(it.value(), slot.offset, err)) {
                ctx.error = "offset: " + err;
                return std::nullopt;
            }
        } else if (it.key() == "scale") {
            if (!ValueDecoder<Vec2>::Decode(it.value(), slot.scale, err)) {
                ctx.error = "scale: " + err;
                return std::nullopt;
            }
        } else {
            // Refusing unknown keys makes a misspelt one an error instead of a silently ignored
            // setting.
            ctx.error = "unknown key \"" + it.key() + "\" (texture, offset, scale)";
            return std::nullopt;
        }
    }
    // Captures copies, since the applier runs after Load has returned. The slot goes first because
    // it carries a null texture and would wipe one set before it; without a "texture" key the
    // destination ends up untextured.
    return Applier<TextureSlot>([slot, tex](TextureSlot& dst, InstantiateContext* ic) {
        dst = slot;
        if (tex) (*tex)(dst.texture, ic);
    });
}

} // namespace engine
