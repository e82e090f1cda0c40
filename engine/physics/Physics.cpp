/*
 * Holds the layer matrix as one ignore mask per layer and passes queries to the active scene's
 * physics world. Changes write both layers' masks, so the matrix stays symmetric, and raise the
 * version that makes a world refresh its filters at its next sync. Without a scene or world,
 * queries find nothing.
 */
#include "Physics.h"

#include "PhysicsWorld.h"
#include "core/Log.h"
#include "core/Scene.h"

#include <string>

namespace engine {

namespace {
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::LayerCount;
}
} // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("[Physics] IgnoreLayerCollision: layers must be 0.." + std::to_string(LayerCount - 1) +
                   ", got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    // Layers 3 and 5 give bits 8 and 32: mask 3 takes the 32, mask 5 the 8.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        S().ignore[a] |= bitB;
        S().ignore[b] |= bitA;
    } else {
        S().ignore[a] &= ~bitB;
        S().ignore[b] &= ~bitA;
    }
    ++S().matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().ignore[a] & (1u << b)) != 0;
}

uint32_t Physics::CollisionMask(int layer) {
    return ValidLayer(layer) ? ~S().ignore[layer] : 0u;
}

void Physics::ResetSettings() {
    // The version outlives the reset and still rises; starting over could repeat a number a world
    // already holds and hide the change.
    uint64_t version = S().matrixVersion;
    S() = PhysicsSettings{};
    S().matrixVersion = version + 1;
}

bool Physics::Raycast(const Ray& ray, RayHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RayHit{};
    Scene* scene = Scene::Active();
    PhysicsWorld* world = scene ? scene->FindSystem<PhysicsWorld>() : nullptr;
    return world && world->Raycast(ray, hit, maxDistance, layerMask);
}

int Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Collider** results, int capacity, Quat rotation,
                        uint32_t layerMask) {
    Scene* scene = Scene::Active();
    PhysicsWorld* world = scene ? scene->FindSystem<PhysicsWorld>() : nullptr;
    if (!world || !results || capacity <= 0) return 0;
    return world->OverlapBox(center, halfExtents, rotation, results, capacity, layerMask);
}

} // namespace engine
