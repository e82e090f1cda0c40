/*
 * Plane, projection and triangle geometry without shared state. The plane methods build on each
 * other: the intersection falls back on the orthogonal vector, which in turn uses the axis
 * projection.
 */
#include "Utils/MathUtil.h"

#include <cmath>

namespace game {

using engine::Vec3;

Vec3 MathUtil::CalcIntersectOnPlane(Vec3 position, Vec3 direction, const MPlane& plane) {
    Vec3 o = plane.onPoint(), n = plane.normal();
    float denominator = Vec3::Dot(n, direction);
    if (denominator == 0.0f) return position + CalcOrthogonalToPlaneVector(position, plane);
    // Solves n·(position + direction × t) = n·o. For the plane y = 0, position (0, 4, 0) and
    // direction (1, -2, 0), t = -4 / -2 = 2 and the result is (2, 0, 0).
    float t = (Vec3::Dot(n, o) - Vec3::Dot(n, position)) / denominator;
    return {position.x + direction.x * t, position.y + direction.y * t, position.z + direction.z * t};
}

Vec3 MathUtil::CalcOrthographicProjectionVector(Vec3 vector, Vec3 axis) {
    float m = axis.Magnitude();
    float mm = m * m;
    if (mm == 0.0f) return Vec3::Zero();
    // Dividing by the squared length lets the axis have any non-zero length: (3, 4, 0) on (2, 0,
    // 0) gives s = 6 / 4 = 1.5, hence (3, 0, 0).
    float s = Vec3::Dot(vector, axis) / mm;
    return axis * s;
}

Vec3 MathUtil::CalcOrthogonalToPlaneVector(Vec3 point, const MPlane& plane) {
    Vec3 o = plane.onPoint(), n = plane.normal();
    Vec3 v = point - o;
    // The double cross product removes the part of v along n. With o at the origin, n = (0, 1, 0)
    // and point (3, 4, 0), w is (3, 0, 0) and the method returns (0, -4, 0).
    Vec3 w = Vec3::Cross(Vec3::Cross(n, v), n);
    Vec3 u = w.Normalized();
    // On the normal line through onPoint the in-plane part vanishes: the foot is onPoint.
    if (u == Vec3::Zero()) return o - point;
    Vec3 p = CalcOrthographicProjectionVector(v, u);
    return (o + p) - point;
}

float MathUtil::CalcTriangle2DArea(engine::Vec2 v1, engine::Vec2 v2, engine::Vec2 v3) {
    float a = (v2 - v1).Magnitude();
    float b = (v3 - v2).Magnitude();
    float c = (v1 - v3).Magnitude();
    float s = (a + b + c) * 0.5f;
    // Sides 3, 4 and 5 give s = 6 and a radicand of 1 × 2 × 18 = 36, so the area is 6.
    float radicand = (s - c) * ((s - b) * (s * (s - a)));
    // Rounding can push a degenerate triangle's radicand just below zero.
    return radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
}

} // namespace game
