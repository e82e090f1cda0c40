/*
 * Two-component float arithmetic on small values passed by copy, with the compound assignments
 * built on the plain operators.
 */
#pragma once
#include <cmath>

namespace engine {

/// Two-component single-precision vector (screen positions, texture coordinates).
struct Vec2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 One() { return {1.0f, 1.0f}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly, without tolerance, so values reached by different arithmetic
    // may be unequal.
    constexpr bool operator==(const Vec2&) const = default;

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    float Magnitude() const { return std::sqrt(Dot(*this, *this)); }
    // Avoids the square root when lengths are only compared with a squared limit: (3, 4) gives 25
    // where Magnitude gives 5.
    constexpr float SqrMagnitude() const { return Dot(*this, *this); }
    Vec2 Normalized() const {
        float m = Magnitude();
        // The threshold avoids dividing by a vanishing length: (3, 4) becomes (0.6, 0.8), but
        // (0.000001, 0) becomes zero.
        return m > 0.00001f ? *this / m : Zero();
    }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

} // namespace engine
