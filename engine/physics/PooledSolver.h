#pragma once
// Bullet's sequential impulse solver with room taken ahead for its per-step lists. Bullet
// grows them as a step first needs more (the contact and friction rows, their orders, some to
// the exact count), so the first steps busier than any before allocate in play. Reserve gives
// them room for the world's bodies and their contacts while the world grows (a level's load).
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics {

class PooledSolver : public btSequentialImpulseConstraintSolver {
public:
    /// Contact points a dynamic body is given room for: resting on the ground and against a few
    /// neighbours, four points each.
    static constexpr int ContactsPerBody = 16;

    /// Room for a step of `objects` collision objects of which `bodies` are dynamic.
    void Reserve(int objects, int bodies) {
        const int contacts = ContactsPerBody * bodies;
        if (m_tmpSolverContactConstraintPool.capacity() >= contacts &&
            m_kinematicBodyUniqueIdToSolverBodyTable.capacity() >= objects)
            return;
        m_tmpSolverBodyPool.reserve(objects + 1);
        m_kinematicBodyUniqueIdToSolverBodyTable.reserve(objects);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        // Up to two friction rows per contact, with their order.
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
    }
};

} // namespace engine::physics
