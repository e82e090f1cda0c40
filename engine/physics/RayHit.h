#pragma once
#include "core/Vec2.h"
#include "core/Vec3.h"

namespace engine {

class Collider;

/// What a physics ray cast met. `textureCoord` is set for mesh colliders whose mesh has texture
/// coordinates, (0, 0) otherwise. `collider` stays valid until the end of the frame.
struct RayHit {
    Vec3 point;
    Vec3 normal;
    Vec2 textureCoord;
    Collider* collider = nullptr;
    float distance = 0.0f;
};

} // namespace engine
