#pragma once
// Physics helpers: the under-plane test and buoyancy of water.
#include "Math/MPlane.h"
#include "core/Vec3.h"

namespace game {

class PhysicsUtil {
public:
    /// True anywhere below the plane, on it, or within `thickness` above it.
    static bool IsUnderPlane(const MPlane& plane, engine::Vec3 position, float thickness);
    /// Buoyancy force on a ball of `radius` at `position`; `g` is the signed vertical gravity
    /// component. Reads the physics gravity vector.
    static engine::Vec3 CalcBuoyancy(const MPlane& waterSurface, engine::Vec3 position, float radius, float g,
                                     float waterDensityFactor);

private:
    static bool IsUnderPlaneByOrthogonalVec(const MPlane& plane, engine::Vec3 orthogonalVec, float thickness);
};

} // namespace game
