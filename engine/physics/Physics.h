#pragma once
// Physics settings of the run (in the current EngineContext) and the scene queries. Settings: gravity,
// whether queries report triggers, and the layer collision matrix (pairs of layers whose colliders never
// interact); the physics world of each scene applies them before every step. Queries run on the active scene
// (Scene::Active(), set by the frame) and see transforms moved by code at once.
#include "RayHit.h"
#include "core/EngineContext.h"
#include "core/Quat.h"
#include "core/Ray.h"
#include "core/Vec3.h"

#include <cstdint>
#include <limits>

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int LayerCount = PhysicsSettings::LayerCount;
    /// Layer mask that selects every layer.
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Ray casts without a length limit stop this far away.
    static constexpr float MaxRayDistance = 100000.0f;

    static Vec3 gravity() { return S().gravity; }
    static void SetGravity(Vec3 g) { S().gravity = g; }
    /// Whether ray casts and overlap queries report trigger colliders.
    static bool queriesHitTriggers() { return S().queriesHitTriggers; }
    static void SetQueriesHitTriggers(bool hit) { S().queriesHitTriggers = hit; }

    /// Makes colliders on layers `a` and `b` ignore each other (or interact again). Layers
    /// outside 0..31 are reported and ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// The layers that colliders on `layer` interact with, one bit per layer.
    static uint32_t CollisionMask(int layer);
    /// Bumped by every change of the matrix, so worlds know to refresh their filters.
    static uint64_t matrixVersion() { return S().matrixVersion; }

    /// Back to start-up values (tests).
    static void ResetSettings();

    /// The nearest collider along the ray within `maxDistance`, on the layers of `layerMask`.
    static bool Raycast(const Ray& ray, RayHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = AllLayers);
    /// Colliders overlapping the box (centre, half extents, rotation), written to `results`
    /// (at most `capacity`, each once); returns how many were written.
    static int OverlapBox(Vec3 center, Vec3 halfExtents, Collider** results, int capacity,
                          Quat rotation = Quat::Identity(), uint32_t layerMask = AllLayers);

private:
    static PhysicsSettings& S() { return EngineContext::Current().physics; }
};

} // namespace engine
