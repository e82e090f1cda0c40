#pragma once
// Level of detail for meshes drawn small. One camera's view of how large a sphere shows on its
// target, and the level of detail a mesh is drawn at for that size: 0 the full mesh, higher
// levels the coarser variants a mesh carries (Mesh::Variant; the round built-ins have them).
// The sphere is the one of the mesh's round (Mesh::roundRadius) about its bounds' centre, and
// a level begins where the coarser silhouette stays within half a pixel of the full one, so the
// switch does not show.
#include "core/Vec3.h"

#include <glm/glm.hpp>

namespace engine {

class Camera;

class MeshLod {
public:
    /// The full mesh and two coarser variants.
    static constexpr int Levels = 3;
    /// The round's radius in pixels below which level i + 1 is drawn: where the variants'
    /// silhouettes (3.4% and 7.6% of the radius inside the true one, see Mesh.cpp) err by
    /// less than half a pixel.
    static constexpr float CoarserBelow[Levels - 1] = {14.0f, 6.5f};
    /// The level for a bounding sphere `pixels` in radius.
    static int LevelFor(float pixels);

    /// Every sphere at level 0.
    MeshLod() = default;
    /// For a view-projection into a target `targetHeight` pixels high (`projection` its
    /// projection part, which says how many pixels a unit spans one unit in front).
    MeshLod(const glm::mat4& projection, const glm::mat4& viewProjection, int targetHeight);
    /// A camera's view: into its target texture, or at the screen's render resolution.
    static MeshLod Of(const Camera& camera);

    /// Radius in pixels of a world-space sphere at its distance; unbounded at or behind the
    /// eye's plane.
    float PixelRadius(Vec3 center, float radius) const;
    int Level(Vec3 center, float radius) const { return LevelFor(PixelRadius(center, radius)); }

private:
    glm::vec4 _depthRow{0.0f, 0.0f, 0.0f, 0.0f}; // the clip-space w of a world point
    float _pixelsPerUnit = 0.0f;                 // at w = 1
};

} // namespace engine
