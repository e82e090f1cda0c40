/*
 * Answers two kinds of question: where a point lies relative to a plane, with the buoyancy that
 * follows, and which colliders a box touches. The plane side works from the vector that leads from
 * the point to the plane, computed once and shared by the test and the force. The box overloads
 * reduce a collider to its bounds and the bounds to centre and half extents, ending in one physics
 * query.
 */
#include "Utils/PhysicsUtil.h"

#include "Utils/MathUtil.h"
#include "core/Mathf.h"
#include "physics/Physics.h"

#include <cmath>

namespace game {

using engine::Vec3;

bool PhysicsUtil::IsUnderPlane(const MPlane& plane, Vec3 position, float thickness) {
    Vec3 d = MathUtil::CalcOrthogonalToPlaneVector(position, plane);
    return IsUnderPlaneByOrthogonalVec(plane, d, thickness);
}

bool PhysicsUtil::IsUnderPlaneByOrthogonalVec(const MPlane& plane, Vec3 orthogonalVec, float thickness) {
    // The vector runs from the point to the plane, so it agrees with the normal only when the
    // point is below. Above the plane its length is the height: 0.3 passes with a thickness of
    // 0.5, 0.7 does not.
    if (Vec3::Dot(orthogonalVec, plane.normal()) > 0.0f) return true;
    return orthogonalVec.Magnitude() - thickness <= 0.0f;
}

Vec3 PhysicsUtil::CalcBuoyancy(const MPlane& waterSurface, Vec3 position, float radius, float g,
                               float waterDensityFactor) {
    Vec3 n = waterSurface.normal();
    Vec3 d = MathUtil::CalcOrthogonalToPlaneVector(position, waterSurface);
    float h = d.Magnitude();
    // A ball whose centre is more than `radius` above the surface gets no force.
    if (!IsUnderPlaneByOrthogonalVec(waterSurface, d, radius)) return Vec3::Zero();
    // Below radius 0.5 the radicand is negative for every depth: count it as zero, which is
    // what radius 0.5 gives, instead of producing NaN.
    float radicand = (radius + radius) * h - h;
    float a = radicand > 0.0f ? std::sqrt(radicand) : 0.0f;
    float G = engine::Physics::gravity().Magnitude();
    float V = ((h * engine::Mathf::PI) * (h * h + a * (a * 3.0f))) / 6.0f;
    float rho = (1000.0f - V * 1000.0f) * waterDensityFactor;
    // `g` is a divisor and must not be zero. When gravity is purely vertical, say (0, -9.81, 0)
    // with g = -9.81, k is 1 and K equals rho.
    float k = G / (-g);
    float K = k * (k * (k * rho));
    return {((n.x * K) * V) * (-g), ((n.y * K) * V) * (-g), ((n.z * K) * V) * (-g)};
}

} // namespace game

namespace game {

using engine::Bounds;
using engine::Collider;
using engine::Quat;

std::vector<Collider*> PhysicsUtil::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation) {
    Collider* buffer[BufferSize] = {};
    int n = engine::Physics::OverlapBox(center, halfExtents, buffer, BufferSize, rotation,
                                        engine::Physics::AllLayers);
    // Copies just the first n entries, the ones the query filled, out of the stack buffer.
    return std::vector<Collider*>(buffer, buffer + n);
}

std::vector<Collider*> PhysicsUtil::OverlapBox(Vec3 center, Vec3 halfExtents) {
    return OverlapBox(center, halfExtents, Quat::Identity());
}

std::vector<Collider*> PhysicsUtil::OverlapBox(const Bounds& bounds, Quat rotation) {
    // Extents are already half the size of the bounds, as the query expects.
    return OverlapBox(bounds.center, bounds.extents, rotation);
}

std::vector<Collider*> PhysicsUtil::OverlapBox(const Bounds& bounds) {
    return OverlapBox(bounds, Quat::Identity());
}

std::vector<Collider*> PhysicsUtil::OverlapBox(const engine::BoxCollider& collider, Quat rotation) {
    return OverlapBox(collider.bounds(), rotation);
}

std::vector<Collider*> PhysicsUtil::OverlapBox(const engine::BoxCollider& collider) {
    return OverlapBox(collider, Quat::Identity());
}

} // namespace game
