#include "CpuCompositor.h"

#include "RenderMath.h"
#include "RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct ScreenVertex {
    float x, y;
    Vec2 uv;
    Color color;
};

/// Texture lookup of one material: tiling and offset, then the unlit "_Scale" about the centre.
struct Surface {
    const Texture* texture;
    Color tint;
    Vec2 tiling, offset;
    float scale;
    bool blended;

    Color Shade(Vec2 uv, Color vertexColor) const {
        Vec2 t{uv.x * tiling.x + offset.x, uv.y * tiling.y + offset.y};
        t = Vec2{0.5f, 0.5f} + (t - Vec2{0.5f, 0.5f}) / scale;
        Color c = tint * vertexColor;
        return texture ? c * texture->Sample(t) : c;
    }
};

void Plot(uint8_t* p, Color c, bool blended) {
    if (!blended) {
        StoreTexel(p, c);
        return;
    }
    float a = Mathf::Clamp01(c.a), keep = 1.0f - a;
    Color d = LoadTexel(p);
    StoreTexel(p, {c.r * a + d.r * keep, c.g * a + d.g * keep, c.b * a + d.b * keep, a + d.a * keep});
}

/// Fills pixels whose centres lie inside the triangle; shared edges go to exactly one side
/// (top-left rule), so touching triangles never blend a seam twice.
void Rasterize(ScreenVertex a, ScreenVertex b, ScreenVertex c, bool doubleSided, const Surface& s,
               RenderTexture& rt) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0.0f || std::isnan(area)) return;
    // Fronts wind clockwise on screen (negative area with y up).
    if (area > 0.0f && !doubleSided) return;
    if (area < 0.0f) {
        std::swap(b, c);
        area = -area;
    }
    int w = rt.width(), h = rt.height();
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    auto edge = [](const ScreenVertex& p, const ScreenVertex& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    auto topLeft = [](const ScreenVertex& p, const ScreenVertex& q) {
        float dx = q.x - p.x, dy = q.y - p.y;
        return dy < 0.0f || (dy == 0.0f && dx < 0.0f);
    };
    bool tlA = topLeft(b, c), tlB = topLeft(c, a), tlC = topLeft(a, b);
    auto inside = [](float e, bool tl) { return e > 0.0f || (e == 0.0f && tl); };
    uint8_t* pixels = rt.mutableData().data();
    for (int y = y0; y <= y1; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            float wa = edge(b, c, px, py), wb = edge(c, a, px, py), wc = edge(a, b, px, py);
            if (!inside(wa, tlA) || !inside(wb, tlB) || !inside(wc, tlC)) continue;
            float la = wa / area, lb = wb / area, lc = wc / area;
            Vec2 uv = a.uv * la + b.uv * lb + c.uv * lc;
            Color vc = a.color * la + b.color * lb + c.color * lc;
            Plot(pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4,
                 s.Shade(uv, vc), s.blended);
        }
    }
}

} // namespace

void CpuCompositor::Render(const Camera& camera, const DrawItem* items, size_t count) {
    RenderTexture& rt = *camera.targetTexture();
    rt.Create();
    if (camera.clearFlags == CameraClearFlags::SolidColor) rt.Fill(camera.backgroundColor);
    const float w = static_cast<float>(rt.width()), h = static_cast<float>(rt.height());
    glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // Kept between calls so that a steady frame reuses its memory; drawing is single-threaded.
    static std::vector<ScreenVertex> sv;
    for (size_t n = 0; n < count; ++n) {
        const DrawItem& item = items[n];
        const Material& m = *item.material;
        float scale = m.brushScale();
        if (!(scale > 1e-4f)) continue;
        Surface s{m.mainTexture().get(), m.color(), m.mainTextureScale(),
                  m.mainTextureOffset(), scale,     m.blended()};
        const Mesh& mesh = *item.mesh;
        glm::mat4 mvp = viewProj * item.model;
        sv.resize(mesh.vertices().size());
        for (size_t i = 0; i < sv.size(); ++i) {
            glm::vec4 clip = mvp * glm::vec4(ToGlm(mesh.vertices()[i]), 1.0f);
            float iw = clip.w != 0.0f ? 1.0f / clip.w : 0.0f;
            sv[i].x = (clip.x * iw + 1.0f) * 0.5f * w;
            sv[i].y = (clip.y * iw + 1.0f) * 0.5f * h;
            sv[i].uv = mesh.uv().empty() ? Vec2{0, 0} : mesh.uv()[i];
            sv[i].color = mesh.colors().empty() ? Color::White() : mesh.colors()[i];
        }
        const auto& t = mesh.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            Rasterize(sv[static_cast<size_t>(t[i])], sv[static_cast<size_t>(t[i + 1])],
                      sv[static_cast<size_t>(t[i + 2])], item.doubleSided, s, rt);
    }
    rt.MarkRendered();
}

} // namespace engine
