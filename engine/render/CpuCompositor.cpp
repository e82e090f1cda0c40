#include "CpuCompositor.h"

#include "RenderMath.h"
#include "RenderTexture.h"
#include "TexelReach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace {

struct ScreenVertex {
    // Pixels of the target, with y growing upward.
    float x, y;
    Vec2 uv;
    Color color;
};

/// Texture lookup of one material: tiling and offset, then the unlit "_Scale" about the centre.
struct Surface {
    const Texture* texture = nullptr;
    Color tint;
    Vec2 tiling, offset;
    float scale = 1.0f;
    bool blended = false;
    // Blended and textured with a finite tint: a pixel whose sample reads only transparent
    // texels (outside `visible`) is left as it is, so it is not sampled at all.
    bool skipsTransparent = false;
    Texture::TexelRect visible;
    // With a clamped texture whose visible texels keep off its edges: texture coordinates
    // outside [visibleLo, visibleHi] read only transparent texels (a texel's margin kept).
    bool bounded = false;
    Vec2 visibleLo, visibleHi;

    Vec2 TexCoord(Vec2 uv) const {
        Vec2 t{uv.x * tiling.x + offset.x, uv.y * tiling.y + offset.y};
        return Vec2{0.5f, 0.5f} + (t - Vec2{0.5f, 0.5f}) / scale;
    }
    Color Shade(Vec2 uv, Color vertexColor) const {
        Color c = tint * vertexColor;
        return texture ? c * texture->Sample(TexCoord(uv)) : c;
    }
    /// Shades the pixel into `out`, or returns false where blending would leave it unchanged: a
    /// transparent sample (every texel it reads has alpha 0) of finite colour blends to exactly
    /// the colour already there.
    bool ShadeVisible(Vec2 uv, Color vertexColor, Color& out) const {
        if (!skipsTransparent) {
            out = Shade(uv, vertexColor);
            return true;
        }
        const Vec2 t = TexCoord(uv);
        const Texture::SampleTexels at = texture->Locate(t);
        if (std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(vertexColor.r) &&
            std::isfinite(vertexColor.g) && std::isfinite(vertexColor.b) && std::isfinite(vertexColor.a) &&
            !visible.Touches(at))
            return false;
        out = tint * vertexColor * texture->Blend(at);
        return true;
    }
};

void Plot(uint8_t* p, Color c, bool blended) {
    if (!blended) {
        StoreTexel(p, c);
        return;
    }
    // Clamping keeps both weights in 0..1. Over an opaque texel the alpha stays 1: 0.25 + 1 *
    // 0.75.
    float a = Mathf::Clamp01(c.a), keep = 1.0f - a;
    Color d = LoadTexel(p);
    StoreTexel(p, {c.r * a + d.r * keep, c.g * a + d.g * keep, c.b * a + d.b * keep, a + d.a * keep});
}

/// Fills pixels whose centres lie inside the triangle; shared edges go to exactly one side
/// (top-left rule), so touching triangles never blend a seam twice.
/// Narrows a triangle's pixel box to the part where its texture coordinates can reach the
/// visible texels (the pixels outside it would be left unchanged).
void NarrowToVisible(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const Surface& s,
                     int& x0, int& x1, int& y0, int& y1) {
    const Vec2 p[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    const Vec2 t[3] = {s.TexCoord(a.uv), s.TexCoord(b.uv), s.TexCoord(c.uv)};
    NarrowToTexCoords(p, t, s.visibleLo, s.visibleHi, x0, x1, y0, y1);
}

bool IsFinite(const Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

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
    if (s.bounded && IsFinite(a.color) && IsFinite(b.color) && IsFinite(c.color))
        NarrowToVisible(a, b, c, s, x0, x1, y0, y1);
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
            Color shaded;
            if (!s.ShadeVisible(uv, vc, shaded)) continue;
            Plot(pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4,
                 shaded, s.blended);
        }
    }
}

/// Whether drawing the item copies its texture's bytes: an opaque, untinted, unscaled texture
/// as large as the target on a quad laid over the whole target, texel for pixel. Such a quad is
/// a redraw of the texture (a paint rig's kept canvas), and a redraw must give back its bytes:
/// far from the origin the world transforms leave the corners up to about a hundredth of a
/// pixel off (float steps of positions in the hundreds, 256 pixels a unit), and sampling there
/// would blur and shift the canvas a little at every redraw, so that the kept paint smears
/// along the course. Corners within a thirty-second of a pixel count as laid texel for pixel.
bool CompositorCopiesTexels(const ScreenVertex* sv, size_t vertexCount, const Mesh& mesh, const Surface& s,
                            bool doubleSided, const RenderTexture& rt) {
    const Texture* texture = s.texture;
    if (s.blended || !texture || texture == &rt || texture->width() != rt.width() ||
        texture->height() != rt.height() || texture->data(0).size() != rt.data(0).size())
        return false;
    if (!(s.tint == Color::White()) || !(s.tiling == Vec2{1, 1}) || !(s.offset == Vec2{0, 0}) ||
        s.scale != 1.0f)
        return false;
    const auto& t = mesh.triangles();
    if (vertexCount != 4 || t.size() != 6) return false;
    for (const Color& c : mesh.colors())
        if (!(c == Color::White())) return false;
    // Each corner of the texture on the same corner of the target.
    const float w = static_cast<float>(rt.width()), h = static_cast<float>(rt.height());
    constexpr float Tolerance = 1.0f / 32.0f; // pixels
    int corners = 0;
    for (size_t i = 0; i < vertexCount; ++i) {
        const ScreenVertex& v = sv[i];
        if ((v.uv.x != 0.0f && v.uv.x != 1.0f) || (v.uv.y != 0.0f && v.uv.y != 1.0f)) return false;
        if (std::fabs(v.x - v.uv.x * w) > Tolerance || std::fabs(v.y - v.uv.y * h) > Tolerance) return false;
        corners |= 1 << (static_cast<int>(v.uv.x) + 2 * static_cast<int>(v.uv.y));
    }
    if (corners != 0xF) return false;
    // Two triangles, both drawn, on either side of one diagonal: every pixel once.
    int shared = 0;
    Vec2 sharedUv[2];
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (t[static_cast<size_t>(i)] == t[static_cast<size_t>(j)] && t[static_cast<size_t>(i)] >= 0 &&
                t[static_cast<size_t>(i)] < 4 && shared++ < 2)
                sharedUv[shared - 1] = sv[static_cast<size_t>(t[static_cast<size_t>(i)])].uv;
    for (int k = 0; k < 6; k += 3) {
        const auto a = static_cast<size_t>(t[static_cast<size_t>(k)]),
                   b = static_cast<size_t>(t[static_cast<size_t>(k + 1)]),
                   c = static_cast<size_t>(t[static_cast<size_t>(k + 2)]);
        if (a >= 4 || b >= 4 || c >= 4 || a == b || b == c || a == c) return false;
        float area = (sv[b].x - sv[a].x) * (sv[c].y - sv[a].y) - (sv[b].y - sv[a].y) * (sv[c].x - sv[a].x);
        if (area == 0.0f || (area > 0.0f && !doubleSided)) return false;
    }
    return shared == 2 && sharedUv[0].x != sharedUv[1].x && sharedUv[0].y != sharedUv[1].y;
}

/// The surface of an item's material, as the compositor reads it; false for an item it skips
/// (a brush scaled to nothing).
bool CompositorSurfaceOf(const Material& m, Surface& s) {
    float scale = m.brushScale();
    if (!(scale > 1e-4f)) return false;
    s = Surface{};
    s.texture = m.mainTexture().get();
    s.tint = m.color();
    s.tiling = m.mainTextureScale();
    s.offset = m.mainTextureOffset();
    s.scale = scale;
    s.blended = m.blended();
    if (s.blended && s.texture && std::isfinite(s.tint.r) && std::isfinite(s.tint.g) &&
        std::isfinite(s.tint.b) && std::isfinite(s.tint.a)) {
        s.skipsTransparent = true;
        s.visible = s.texture->VisibleTexels();
        // The compositor samples level 0 alone.
        s.bounded = s.texture->wrapMode == TextureWrap::Clamp &&
                    VisibleTexCoordBounds(s.visible, s.texture->width(), s.texture->height(), 0, s.visibleLo,
                                          s.visibleHi);
    }
    return true;
}

/// The mesh's corners on the target, in pixels.
void CompositorScreenVertices(const Mesh& mesh, const glm::mat4& mvp, float w, float h, ScreenVertex* sv) {
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        glm::vec4 clip = mvp * glm::vec4(ToGlm(mesh.vertices()[i]), 1.0f);
        float iw = clip.w != 0.0f ? 1.0f / clip.w : 0.0f;
        sv[i].x = (clip.x * iw + 1.0f) * 0.5f * w;
        sv[i].y = (clip.y * iw + 1.0f) * 0.5f * h;
        sv[i].uv = mesh.uv().empty() ? Vec2{0, 0} : mesh.uv()[i];
        sv[i].color = mesh.colors().empty() ? Color::White() : mesh.colors()[i];
    }
}

/// One item of a kept draw: all the drawing reads, taken when the view was drawn.
struct KeptItem {
    Surface surface;
    std::shared_ptr<const Texture> texture; // kept alive for surface.texture
    std::array<ScreenVertex, 4> corners;
    std::array<int, 6> triangles;
    size_t triangleCount = 0;
    bool doubleSided = false;
    bool copies = false; // a redraw of its texture, texel for pixel
};

/// A view kept to be laid down when its target is read.
struct KeptDraw {
    static constexpr size_t MaxItems = 4;
    const Texture* target = nullptr;
    Color background;
    std::array<KeptItem, MaxItems> items;
    size_t count = 0;
};

/// Room for the kept draws of a few targets (a paint rig each); beyond it views draw at once.
/// Never destroyed: a texture let go at exit finds it still there.
std::array<KeptDraw, 8>& CompositorKept() {
    alignas(std::array<KeptDraw, 8>) static unsigned char storage[sizeof(std::array<KeptDraw, 8>)];
    static auto* kept = new (storage) std::array<KeptDraw, 8>();
    return *kept;
}

KeptDraw* CompositorKeptInto(const Texture& target) {
    for (KeptDraw& k : CompositorKept())
        if (k.target == &target) return &k;
    return nullptr;
}

} // namespace

void CpuCompositor::ReleaseKept(void* kept) {
    // Its textures are no longer waited on.
    KeptDraw& k = *static_cast<KeptDraw*>(kept);
    for (size_t i = 0; i < k.count; ++i) {
        KeptItem& item = k.items[i];
        if (item.texture) --item.texture->_pendingReaders;
        item.texture.reset();
    }
    k.count = 0;
    k.target->_drawPending = false;
    k.target = nullptr;
}

void CpuCompositor::RunPending(const Texture& target) {
    KeptDraw* k = CompositorKeptInto(target);
    if (!k) {
        target._drawPending = false;
        return;
    }
    // Laid down as drawing at once would have: the clear, then the items in order. The draw
    // is let go first, so that the target's own reads and writes below see no waiting draw.
    std::array<KeptItem, KeptDraw::MaxItems> items;
    const size_t count = k->count;
    for (size_t i = 0; i < count; ++i)
        items[i] = k->items[i];
    const Color background = k->background;
    ReleaseKept(k);
    auto& rt = const_cast<Texture&>(target);
    // A first item that copies its texture over every pixel leaves nothing of the clear.
    if (count == 0 || !items[0].copies) rt.Fill(background);
    for (size_t n = 0; n < count; ++n) {
        const KeptItem& item = items[n];
        if (item.copies) {
            std::copy(item.texture->data(0).begin(), item.texture->data(0).end(), rt.mutableData().begin());
            continue;
        }
        for (size_t i = 0; i + 2 < item.triangleCount; i += 3)
            Rasterize(item.corners[static_cast<size_t>(item.triangles[i])],
                      item.corners[static_cast<size_t>(item.triangles[i + 1])],
                      item.corners[static_cast<size_t>(item.triangles[i + 2])], item.doubleSided,
                      item.surface, static_cast<RenderTexture&>(rt));
    }
}

void CpuCompositor::DropPending(const Texture& target) {
    if (KeptDraw* k = CompositorKeptInto(target))
        ReleaseKept(k);
    else
        target._drawPending = false;
}

void CpuCompositor::RunPendingReading(const Texture& texture) {
    for (KeptDraw& k : CompositorKept()) {
        if (!k.target) continue;
        bool reads = false;
        for (size_t i = 0; i < k.count; ++i)
            reads = reads || k.items[i].texture.get() == &texture;
        if (reads) RunPending(*k.target);
    }
}

void CpuCompositor::Render(const Camera& camera, const DrawItem* items, size_t count) {
    RenderTexture& rt = *camera.targetTexture();
    rt.Create();
    const float w = static_cast<float>(rt.width()), h = static_cast<float>(rt.height());
    glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();

    // A clearing view of a few quads, reading textures other than its target, is kept.
    bool keep = camera.clearFlags == CameraClearFlags::SolidColor && count <= KeptDraw::MaxItems;
    for (size_t n = 0; n < count && keep; ++n) {
        const Mesh& mesh = *items[n].mesh;
        const Texture* texture = items[n].material->mainTexture().get();
        keep = mesh.vertices().size() <= 4 && mesh.triangles().size() <= 6 && texture != &rt;
        // What it reads is drawn first: a kept draw reads no texture that waits itself.
        if (keep && texture) texture->FetchFromDevice();
    }
    KeptDraw* kept = keep ? CompositorKeptInto(rt) : nullptr;
    if (keep && !kept)
        for (KeptDraw& k : CompositorKept())
            if (!k.target) {
                kept = &k;
                break;
            }
    if (kept) {
        // A new view into the target: draws waiting to read the old texels go first; a kept
        // draw of its own is cleared away unread.
        rt.BeforeWrite();
        if (kept->target) ReleaseKept(kept);
        kept->target = &rt;
        kept->background = camera.backgroundColor;
        std::array<ScreenVertex, 4> corners;
        for (size_t n = 0; n < count; ++n) {
            const DrawItem& item = items[n];
            KeptItem& k = kept->items[kept->count];
            if (!CompositorSurfaceOf(*item.material, k.surface)) continue;
            const Mesh& mesh = *item.mesh;
            CompositorScreenVertices(mesh, viewProj * item.model, w, h, corners.data());
            k.copies = CompositorCopiesTexels(corners.data(), mesh.vertices().size(), mesh, k.surface,
                                              item.doubleSided, rt);
            k.corners = corners;
            k.triangleCount = mesh.triangles().size();
            for (size_t i = 0; i < k.triangleCount; ++i) {
                const int t = mesh.triangles()[i];
                k.triangles[i] = t >= 0 && size_t(t) < mesh.vertices().size() ? t : 0;
            }
            k.doubleSided = item.doubleSided;
            k.texture = item.material->mainTexture();
            if (k.texture) ++k.texture->_pendingReaders;
            ++kept->count;
        }
        rt._drawPending = true;
        rt.MarkRendered();
        return;
    }

    if (camera.clearFlags == CameraClearFlags::SolidColor) rt.Fill(camera.backgroundColor);
    // Kept between calls so that a steady frame reuses its memory; drawing is single-threaded.
    static std::vector<ScreenVertex> sv;
    for (size_t n = 0; n < count; ++n) {
        const DrawItem& item = items[n];
        Surface s;
        if (!CompositorSurfaceOf(*item.material, s)) continue;
        const Mesh& mesh = *item.mesh;
        sv.resize(mesh.vertices().size());
        CompositorScreenVertices(mesh, viewProj * item.model, w, h, sv.data());
        if (CompositorCopiesTexels(sv.data(), sv.size(), mesh, s, item.doubleSided, rt)) {
            std::copy(s.texture->data(0).begin(), s.texture->data(0).end(), rt.mutableData().begin());
            continue;
        }
        const auto& t = mesh.triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            Rasterize(sv[static_cast<size_t>(t[i])], sv[static_cast<size_t>(t[i + 1])],
                      sv[static_cast<size_t>(t[i + 2])], item.doubleSided, s, rt);
    }
    rt.MarkRendered();
}

} // namespace engine
