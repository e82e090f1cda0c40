#pragma once
// How a surface is drawn: a shader kind, a render queue and named properties (colours,
// textures with offset and scale, floats). The main colour is "_Color", the main texture
// "_MainTex". The unlit kinds draw the main texture "_Scale" times its size about its centre
// (1 when unset), which is how a brush stamp is sized.
//
// Content: {"asset": "Material", "shader": "Lit", "renderQueue": 2000,
//           "colors": {"_Color": [1, 0, 0]}, "floats": {"_Scale": 0.5},
//           "textures": {"_MainTex": "Builtin/Brush"} or {"_MainTex": {"texture": ..., "offset": [u, v],
//           "scale": [u, v]}}}
#include "EnumField.h"
#include "Texture.h"
#include "core/Color.h"
#include "core/Vec2.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShaderKind { Lit, Unlit, UnlitTransparent, Particle };
ROLLPAINT_ENUM_NAMES(ShaderKind, "Lit", "Unlit", "UnlitTransparent", "Particle")

/// Render queue values: lower queues draw first; above TransparentBoundary draws blended,
/// after the opaque queues, back to front.
struct RenderQueue {
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int TransparentBoundary = 2500;
    static constexpr int Transparent = 3000;
};

struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

/// Property values keyed by property id, read from a JSON object keyed by property name.
template <class V> struct PropertyMap { std::map<int, V> values; };

class Material : public Asset {
public:
    Material() = default;
    explicit Material(ShaderKind shader) : _shader(shader) {}

    /// The engine's identifier of a property name; the same name always gives the same id.
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);
    static const int ColorId;
    static const int MainTexId;
    static const int ScaleId;

    std::string name;

    ShaderKind shader() const { return _shader; }
    void SetShader(ShaderKind s) { _shader = s; }
    /// The queue set on it, or its shader's (Geometry for opaque kinds, Transparent otherwise).
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }
    bool blended() const {
        return _shader == ShaderKind::UnlitTransparent || _shader == ShaderKind::Particle;
    }
    bool lit() const { return _shader == ShaderKind::Lit; }
    /// How many times its size the main texture is drawn about its centre: "_Scale" for the
    /// unlit kinds (1 when unset), always 1 for Lit.
    float brushScale() const { return lit() || !HasFloat(ScaleId) ? 1.0f : GetFloat(ScaleId); }

    Color color() const { return GetColor(ColorId); }
    void SetColor(Color c) { SetColor(ColorId, c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId, std::move(t)); }
    Vec2 mainTextureOffset() const { return GetTextureOffset(MainTexId); }
    void SetMainTextureOffset(Vec2 v) { SetTextureOffset(MainTexId, v); }
    Vec2 mainTextureScale() const { return GetTextureScale(MainTexId); }
    void SetMainTextureScale(Vec2 v) { SetTextureScale(MainTexId, v); }

    bool HasColor(int id) const { return _colors.values.count(id) != 0; }
    /// White when unset.
    Color GetColor(int id) const;
    void SetColor(int id, Color c) { _colors.values[id] = c; }
    bool HasFloat(int id) const { return _floats.values.count(id) != 0; }
    /// 0 when unset.
    float GetFloat(int id) const;
    void SetFloat(int id, float v) { _floats.values[id] = v; }
    bool HasTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetTexture(int id, std::shared_ptr<Texture> t) { _textures.values[id].texture = std::move(t); }
    Vec2 GetTextureOffset(int id) const;
    void SetTextureOffset(int id, Vec2 v) { _textures.values[id].offset = v; }
    Vec2 GetTextureScale(int id) const;
    void SetTextureScale(int id, Vec2 v) { _textures.values[id].scale = v; }

    // By name, for code that does not keep ids.
    Color GetColor(const std::string& n) const { return GetColor(PropertyToID(n)); }
    void SetColor(const std::string& n, Color c) { SetColor(PropertyToID(n), c); }
    float GetFloat(const std::string& n) const { return GetFloat(PropertyToID(n)); }
    void SetFloat(const std::string& n, float v) { SetFloat(PropertyToID(n), v); }
    std::shared_ptr<Texture> GetTexture(const std::string& n) const { return GetTexture(PropertyToID(n)); }
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
        SetTexture(PropertyToID(n), std::move(t));
    }
    void SetTextureOffset(const std::string& n, Vec2 v) { SetTextureOffset(PropertyToID(n), v); }
    Vec2 GetTextureOffset(const std::string& n) const { return GetTextureOffset(PropertyToID(n)); }

    bool OnLoaded(std::string& error) override;
    static void DeclareFields(FieldList<Material>& f) {
        f.Add("shader", &Material::_shader);
        f.Add("renderQueue", &Material::_renderQueue);
        f.Add("colors", &Material::_colors);
        f.Add("floats", &Material::_floats);
        f.Add("textures", &Material::_textures);
    }

private:
    ShaderKind _shader = ShaderKind::Lit;
    int _renderQueue = -1;
    PropertyMap<Color> _colors;
    PropertyMap<float> _floats;
    PropertyMap<TextureSlot> _textures;
};

template <> struct FieldCodec<TextureSlot> {
    static std::optional<Applier<TextureSlot>> Load(const Json& j, LoadContext& ctx);
};

template <class V> struct FieldCodec<PropertyMap<V>> {
    static std::optional<Applier<PropertyMap<V>>> Load(const Json& j, LoadContext& ctx) {
        std::vector<std::pair<int, Applier<V>>> items;
        bool loaded = LoadObjectMembers(j, "an object of property names", ctx,
                                        [&](const std::string& key, const Json& value) {
                                            auto a = FieldCodec<V>::Load(value, ctx);
                                            if (!a) {
                                                ctx.error = key + ": " + ctx.error;
                                                return false;
                                            }
                                            items.emplace_back(Material::PropertyToID(key), std::move(*a));
                                            return true;
                                        });
        if (!loaded) return std::nullopt;
        return Applier<PropertyMap<V>>([items](PropertyMap<V>& dst, InstantiateContext* ic) {
            for (const auto& [id, a] : items)
                a(dst.values[id], ic);
        });
    }
};

} // namespace engine
