#pragma once
#include "Math/MPlane.h"
#include "core/Vec2.h"
#include "core/Vec3.h"

namespace game {

class MathUtil {
public:
    /// Where the whole line through `position` along `direction` meets the plane (the point
    /// may lie behind `position`). A direction parallel to the plane has no intersection: the
    /// result is then the foot of `position` on the plane, a finite point on the plane.
    static engine::Vec3 CalcIntersectOnPlane(engine::Vec3 position, engine::Vec3 direction,
                                             const MPlane& plane);
    /// Projection of `vector` onto the line of `axis`; (0, 0, 0) for a zero axis.
    static engine::Vec3 CalcOrthographicProjectionVector(engine::Vec3 vector, engine::Vec3 axis);
    /// Vector from `point` to its orthogonal projection on the plane.
    static engine::Vec3 CalcOrthogonalToPlaneVector(engine::Vec3 point, const MPlane& plane);
    /// Area of a 2D triangle (Heron's formula).
    static float CalcTriangle2DArea(engine::Vec2 v1, engine::Vec2 v2, engine::Vec2 v3);
};

} // namespace game
