#pragma once
// A polyline drawn as a ribbon that faces the camera: its width and colour go from the start
// values to the end values along its length. Points are in world space, or in the object's
// space when useWorldSpace is off. With loop on, the last point joins the first.
#include "Mesh.h"
#include "Renderer.h"
#include "resources/FieldList.h"

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    bool loop = false;
    bool useWorldSpace = true;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;
    float endWidth = 0.1f;

    int positionCount() const { return static_cast<int>(_positions.size()); }
    /// Resizing keeps the existing points; new ones start at the origin.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> positions) { _positions = std::move(positions); }
    const std::vector<Vec3>& positions() const { return _positions; }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    /// The ribbon in world space, facing an eye at `eye`, with vertex colours; empty with
    /// fewer than two points. Texture u runs 0..1 along the line.
    void BuildMesh(Vec3 eye, Mesh& out) const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<LineRenderer>& f) {
        f.Add("material", &LineRenderer::_sharedMaterial);
        f.Add("positions", &LineRenderer::_positions, FieldRange::Coordinate);
        f.Add("loop", &LineRenderer::loop);
        f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
        f.Add("startColor", &LineRenderer::startColor);
        f.Add("endColor", &LineRenderer::endColor);
        f.Add("startWidth", &LineRenderer::startWidth, FieldRange::NonNegative);
        f.Add("endWidth", &LineRenderer::endWidth, FieldRange::NonNegative);
    }

private:
    std::vector<Vec3> _positions;
};

} // namespace engine
