#pragma once
// Bullet's discrete dynamics world, refreshing per step only the bounds of the bodies the
// simulation itself moves (awake dynamic bodies). Whatever code moves (kinematic bodies,
// triggers riding on them, static colliders) gets its bounds refreshed by the physics world
// when it pushes the move, so a crowd at rest costs no bounds updates.
#include <btBulletDynamicsCommon.h>

namespace engine::physics {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) updateSingleAabb(body);
        }
    }
};

} // namespace engine::physics
