/*
 * Supplies the arithmetic behind positions, directions and scales, as small values passed and
 * returned by copy. Lengths, distances and projections all come down to Dot, so its order of
 * summation affects their rounding. Functions that divide by a computed length first test for a
 * vanishing one and return a defined result, whereas operator/ leaves that to its caller.
 */
#pragma once
#include "Mathf.h"
#include <cmath>

namespace engine {

/// Three-component single-precision vector. World axes: right +x, up +y, forward +z.
/// Dot products are summed as (x·x' + y·y') + z·z'; normalising a vector of length
/// 0.00001 or less yields zero.
struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x, 1 is y and every other value is z, so callers must keep to 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float Dot(Vec3 a, Vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    // The result is perpendicular to both inputs and flips sign with their order: Right with Up
    // gives Forward, Up with Right gives Back.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
    constexpr float SqrMagnitude() const { return Dot(*this, *this); }
    Vec3 Normalized() const {
        float m = Magnitude();
        return m > 0.00001f ? *this / m : Zero();
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside 0 to 1 runs past the ends: from 0 to 10 on one axis, 1.5 gives 15, where Lerp
    // stops at 10.
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.Magnitude();
        // Returning the target itself ends the motion exactly there, without overshoot: with 2
        // left and a maxDelta of 3 it arrives. The zero test matters for a negative maxDelta,
        // where the division below would otherwise be by zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float m = v.Magnitude();
        // (0, 0, 10) limited to 4 becomes (0, 0, 4); shorter vectors are returned untouched.
        return m > maxLength && m > 0.0f ? v / m * maxLength : v;
    }
    static Vec3 Project(Vec3 v, Vec3 onNormal) {
        float sq = Dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on
        // (2, 0, 0) gives (2, 0, 0) * 6/4 = (3, 0, 0). For a vanishing normal the result is zero,
        // so ProjectOnPlane returns v unchanged.
        return sq < 1e-15f ? Zero() : onNormal * (Dot(v, onNormal) / sq);
    }
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
    /// Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b) {
        float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN;
        // the clamp prevents that.
        return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static Vec3 Min(Vec3 a, Vec3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vec3 Max(Vec3 a, Vec3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

} // namespace engine
