// A compound's pair keeps an algorithm for each child near the other shape and only for those:
// made when a child's box meets the other's, kept while it does, let go in the step they part.
#include "physics/CompoundAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btPoolAllocator.h>
#include <gtest/gtest.h>

using engine::physics::CompoundAlgorithm;

TEST(CompoundChildrenTest, AlgorithmsForTheChildrenNearTheOtherShapeOnly) {
    btDefaultCollisionConfiguration config(CompoundAlgorithm::ConfigurationInfo());
    btCollisionDispatcher dispatcher(&config);
    CompoundAlgorithm::CreateFunc direct, swapped;
    CompoundAlgorithm::Register(dispatcher, direct, swapped);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);

    // Three balls of half a unit along x, at 0, 2 and 5: a ball of 0.8 between the first two
    // meets both boxes, one between the last two meets none (still inside the compound's box).
    btSphereShape ball(0.5f);
    btCompoundShape compound; // with its tree of children, as the world's compounds have
    for (float x : {0.0f, 2.0f, 5.0f})
        compound.addChildShape(btTransform(btMatrix3x3::getIdentity(), btVector3(x, 0, 0)), &ball);
    btCollisionObject compoundObject;
    compoundObject.setCollisionShape(&compound);
    world.addCollisionObject(&compoundObject);
    btSphereShape probeShape(0.8f);
    btCollisionObject probe;
    probe.setCollisionShape(&probeShape);
    probe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(-1.0f, 0, 0)));
    world.addCollisionObject(&probe);

    struct Case {
        const char* name;
        float x;       // the probe's place along x
        int nearCount; // children whose box meets the probe's
    };
    const Case cases[] = {
        {"beside the first", -1.0f, 1},           {"between the first two", 1.0f, 2},
        {"in the gap before the last", 3.5f, 0},  {"at the last", 5.0f, 1},
        {"between the first two again", 1.0f, 2}, {"still there", 1.0f, 2},
        {"back at the first", 0.0f, 1},           {"in the gap again", 3.5f, 0},
    };
    const btPoolAllocator* pool = config.getCollisionAlgorithmPool();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        probe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(k.x, 0, 0)));
        world.performDiscreteCollisionDetection();
        ASSERT_EQ(world.getPairCache()->getNumOverlappingPairs(), 1);
        // The pair's own algorithm and one for each near child.
        EXPECT_EQ(pool->getUsedCount(), 1 + k.nearCount);
    }
    world.removeCollisionObject(&probe);
    world.removeCollisionObject(&compoundObject);
    EXPECT_EQ(pool->getUsedCount(), 0);
}
