#pragma once
#include "Vec3.h"

namespace engine {

/// Axis-aligned box given by its centre and its extents (half the size).
struct Bounds {
    Vec3 center;
    Vec3 extents;

    constexpr Bounds() = default;
    /// From a centre and a full size, as colliders describe themselves.
    constexpr Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    static Bounds FromMinMax(Vec3 min, Vec3 max) { return Bounds((min + max) * 0.5f, max - min); }

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }

    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    void Encapsulate(Vec3 p) { *this = FromMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
};

} // namespace engine
