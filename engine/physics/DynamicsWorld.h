#pragma once
// Bullet's discrete dynamics world, refreshing per step only the bounds of the bodies the
// simulation itself moves (awake dynamic bodies). Whatever code moves (kinematic bodies,
// triggers riding on them, static colliders) gets its bounds refreshed by the physics world
// when it pushes the move, so a crowd at rest costs no bounds updates.
//
// Its solver's lists get room for the world's bodies before each solve (a check while the world
// keeps its size), so steps busier than any before take no heap memory.
#include "PooledSolver.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, PooledSolver* solver,
                  btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), _solver(solver) {}

    void solveConstraints(btContactSolverInfo& info) override {
        _solver->Reserve(getNumCollisionObjects(), m_nonStaticRigidBodies.size());
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) updateSingleAabb(body);
        }
    }

private:
    PooledSolver* _solver;
};

} // namespace engine::physics
