#pragma once
// Physics helpers: the under-plane test and buoyancy of water, and box overlap queries that
// return colliders or the components of a type on them.
#include "Math/MPlane.h"
#include "core/Bounds.h"
#include "core/Quat.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "game/Sequence.h"
#include "physics/BoxCollider.h"
#include "physics/Collider.h"

#include <vector>

namespace game {

class PhysicsUtil {
public:
    /// The most colliders one box query returns.
    static constexpr int BufferSize = 5;

    /// True anywhere below the plane, on it, or within `thickness` above it.
    static bool IsUnderPlane(const MPlane& plane, engine::Vec3 position, float thickness);
    /// Buoyancy force on a ball of `radius` at `position`; `g` is the signed vertical gravity
    /// component. Reads the physics gravity vector.
    static engine::Vec3 CalcBuoyancy(const MPlane& waterSurface, engine::Vec3 position, float radius, float g,
                                     float waterDensityFactor);

    /// Colliders overlapping the box, on every layer, triggers as the physics settings say; at
    /// most BufferSize, in the engine's order.
    static std::vector<engine::Collider*> OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents,
                                                     engine::Quat rotation);
    static std::vector<engine::Collider*> OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents);
    static std::vector<engine::Collider*> OverlapBox(const engine::Bounds& bounds, engine::Quat rotation);
    static std::vector<engine::Collider*> OverlapBox(const engine::Bounds& bounds);
    /// The box is the collider's world-space axis-aligned bounds, turned by `rotation`.
    static std::vector<engine::Collider*> OverlapBox(const engine::BoxCollider& collider,
                                                     engine::Quat rotation);
    static std::vector<engine::Collider*> OverlapBox(const engine::BoxCollider& collider);
    /// Lazy: each iteration runs the query again and yields the T on each collider's object.
    /// A collider destroyed before iteration gives nothing.
    template <class T> static Sequence<T*> OverlapBox(const engine::BoxCollider& collider) {
        return OverlapBox<T>(collider, engine::Quat::Identity());
    }
    template <class T>
    static Sequence<T*> OverlapBox(const engine::BoxCollider& collider, engine::Quat rotation) {
        engine::Ref<engine::BoxCollider> box(const_cast<engine::BoxCollider*>(&collider));
        return Sequence<T*>([box, rotation] { return OverlapComponents<T>(box, rotation); });
    }

private:
    static bool IsUnderPlaneByOrthogonalVec(const MPlane& plane, engine::Vec3 orthogonalVec, float thickness);

    template <class T> static Sequence<T*> FilterComponent(std::vector<engine::Collider*> colliders) {
        return Sequence<T*>([colliders] { return FilterGen<T>(colliders); });
    }
    template <class T> static Generator<T*> FilterGen(std::vector<engine::Collider*> colliders) {
        for (engine::Collider* c : colliders)
            if (T* t = c->GetComponent<T>()) co_yield t;
    }
    template <class T>
    static Generator<T*> OverlapComponents(engine::Ref<engine::BoxCollider> box, engine::Quat rotation) {
        engine::BoxCollider* collider = box.get();
        if (!collider) co_return;
        for (T* t : FilterComponent<T>(OverlapBox(*collider, rotation)))
            co_yield t;
    }
};

} // namespace game
