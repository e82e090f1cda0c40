#pragma once
// Bullet's collision dispatcher with room taken ahead for its list of contact manifolds, which
// Bullet grows the first time more pairs touch at once than ever before. The physics world gives
// it room as colliders arrive (a level's load).
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::physics {

class PooledDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    /// Room for `manifolds` manifolds at once.
    void Reserve(int manifolds) {
        if (m_manifoldsPtr.capacity() < manifolds) m_manifoldsPtr.reserve(manifolds);
    }
};

} // namespace engine::physics
