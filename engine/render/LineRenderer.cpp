/*
 * Stores a line's points and turns them into a ribbon mesh for a given eye position. BuildMesh
 * gathers world points, measures the length up to each, then emits a pair of vertices per point
 * and two triangles per segment. Enabling and disabling only add the renderer to the scene's
 * RenderRegistry and take it out.
 */
#include "LineRenderer.h"

#include "RenderRegistry.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(LineRenderer)

void LineRenderer::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void LineRenderer::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; cast directly, it would become a huge size.
    _positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("[LineRenderer] " + sceneObject().Path() + ": SetPosition index " + std::to_string(index) +
                   " outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    _positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here.
    if (index < 0 || index >= positionCount()) return Vec3::Zero();
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::BuildMesh(Vec3 eye, Mesh& out) const {
    // Scratch kept between calls (drawing is single-threaded), so that a line rebuilt every
    // frame reuses its memory; Assign copies into the mesh's own.
    static std::vector<Vec3> pts, v, n;
    static std::vector<float> along;
    static std::vector<Vec2> uv;
    static std::vector<Color> col;
    static std::vector<int> tri;
    pts.clear();
    for (const Vec3& p : _positions)
        pts.push_back(useWorldSpace ? p : transform().TransformPoint(p));
    // Repeating the first point closes the loop with an ordinary segment; two points would only
    // retrace themselves.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    v.clear();
    n.clear();
    uv.clear();
    col.clear();
    tri.clear();
    if (pts.size() < 2) {
        // Assigning the cleared arrays removes whatever the mesh held before.
        out.Assign(v, n, uv, col, tri);
        return;
    }
    along.assign(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vec3::Distance(pts[i], pts[i - 1]);
    // When the points coincide the length is 0, and 1 avoids dividing by it.
    float total = along.back() > 0.0f ? along.back() : 1.0f;

    for (size_t i = 0; i < pts.size(); ++i) {
        // Direction along the line here: the mean of the neighbouring segments.
        Vec3 prev = i > 0 ? pts[i] - pts[i - 1] : Vec3::Zero();
        Vec3 next = i + 1 < pts.size() ? pts[i + 1] - pts[i] : Vec3::Zero();
        // Both ends of a closed loop take the same two segments, so their directions agree and the
        // seam meets.
        if (loop && pts.size() > 3 && (i == 0 || i + 1 == pts.size())) {
            prev = pts.back() - pts[pts.size() - 2];
            next = pts[1] - pts[0];
        }
        Vec3 dir = (prev.Normalized() + next.Normalized()).Normalized();
        // At a hairpin the unit directions cancel; the raw segments, weighted by length, may still
        // leave one: (2,0,0) and (-1,0,0) give (1,0,0).
        if (dir == Vec3::Zero()) dir = (prev + next).Normalized();
        Vec3 toEye = (eye - pts[i]).Normalized();
        Vec3 side = Vec3::Cross(dir, toEye).Normalized();
        // A line pointing straight at the eye has no sideways direction, so world up supplies one.
        if (side == Vec3::Zero()) side = Vec3::Cross(dir, Vec3::Up()).Normalized();
        // By length, not by index: points at 0, 1 and 4 give 0, 0.25 and 1.
        float f = along[i] / total;
        float half = 0.5f * (startWidth + (endWidth - startWidth) * f);
        Color c = Color::Lerp(startColor, endColor, f);
        v.push_back(pts[i] - side * half);
        v.push_back(pts[i] + side * half);
        n.push_back(toEye);
        n.push_back(toEye);
        uv.push_back({f, 0.0f});
        uv.push_back({f, 1.0f});
        col.push_back(c);
        col.push_back(c);
        if (i > 0) {
            // The pair of point i starts at 2i, so i = 1 yields triangles 0,2,3 and 0,3,1.
            int b = static_cast<int>(i) * 2;
            tri.insert(tri.end(), {b - 2, b, b + 1, b - 2, b + 1, b - 1});
        }
    }
    out.Assign(v, n, uv, col, tri);
}

} // namespace engine
