#include "CompoundAlgorithm.h"

#include "CompoundPairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <cstdint>
#include <new>

namespace engine::physics {

namespace {

const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* w) {
    return *static_cast<const btCompoundShape*>(w->getCollisionShape());
}

} // namespace

/// One pass over the children that may touch the other shape, as Bullet's compound algorithm
/// makes it (its leaf callback).
struct CompoundAlgorithm::ChildPass {
    const btCollisionObjectWrapper* compoundWrap;
    const btCollisionObjectWrapper* otherWrap;
    btDispatcher* dispatcher;
    const btDispatcherInfo& info;
    btManifoldResult* out;
    btCollisionAlgorithm** children;
    btPersistentManifold* sharedManifold;
    /// Children (of the first 64) whose box was found to meet the other shape's without any
    /// reach: the closing sweep would find the same and keeps them without asking again.
    uint64_t near = 0;

    void Process(int index) {
        const btCompoundShape& compound = CompoundOf(compoundWrap);
        const btCollisionShape* childShape = compound.getChildShape(index);
        if (gCompoundChildShapePairCallback &&
            !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), childShape))
            return;
        const btTransform& childTrans = compound.getChildTransform(index);
        btTransform childWorld = compoundWrap->getWorldTransform() * childTrans;
        btVector3 min0, max0, min1, max1;
        childShape->getAabb(childWorld, min0, max0);
        btScalar reach = out->m_closestPointDistanceThreshold;
        min0 -= btVector3(reach, reach, reach);
        max0 += btVector3(reach, reach, reach);
        otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), min1, max1);
        if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) return;
        if (reach == 0 && index < 64) near |= uint64_t(1) << index;

        btTransform preTransform = childTrans;
        if (compoundWrap->m_preTransform) preTransform = preTransform * *compoundWrap->m_preTransform;
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(),
                                           childWorld, preTransform, -1, index);
        btCollisionAlgorithm* algorithm;
        bool once = reach > 0;
        if (once) {
            algorithm =
                dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        } else {
            if (!children[index])
                children[index] = dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold,
                                                            BT_CONTACT_POINT_ALGORITHMS);
            algorithm = children[index];
        }
        // The contacts name the child by its index on the compound's side.
        const btCollisionObjectWrapper* kept;
        bool compoundFirst = out->getBody0Internal() == compoundWrap->getCollisionObject();
        if (compoundFirst) {
            kept = out->getBody0Wrap();
            out->setBody0Wrap(&childWrap);
            out->setShapeIdentifiersA(-1, index);
        } else {
            kept = out->getBody1Wrap();
            out->setBody1Wrap(&childWrap);
            out->setShapeIdentifiersB(-1, index);
        }
        algorithm->processCollision(&childWrap, otherWrap, info, out);
        if (compoundFirst)
            out->setBody0Wrap(kept);
        else
            out->setBody1Wrap(kept);
        if (once) {
            algorithm->~btCollisionAlgorithm();
            dispatcher->freeCollisionAlgorithm(algorithm);
        }
    }
};

CompoundAlgorithm::CompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                     const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), _sharedManifold(ci.m_manifold), _swapped(swapped) {
    _children.initializeFromBuffer(_inlineChildren, 0, InlineChildren);
    _manifolds.initializeFromBuffer(_inlineManifolds, 0, 4);
    const btCompoundShape& compound = CompoundOf(swapped ? body1 : body0);
    _revision = compound.getUpdateRevision();
    ResetChildren(compound.getNumChildShapes());
}

CompoundAlgorithm::~CompoundAlgorithm() {
    FreeChildren();
}

void CompoundAlgorithm::FreeChildren() {
    for (int i = 0; i < _children.size(); ++i) {
        if (!_children[i]) continue;
        _children[i]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_children[i]);
        _children[i] = nullptr;
    }
}

void CompoundAlgorithm::ResetChildren(int count) {
    FreeChildren();
    // Children are made when first near the other shape, as Bullet does for compounds with a
    // tree (every compound of the world has one).
    _children.resize(0);
    _children.resize(count, nullptr);
}

void CompoundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    for (int i = 0; i < _children.size(); ++i)
        if (_children[i]) _children[i]->getAllContactManifolds(manifolds);
}

void CompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                         btManifoldResult* out) {
    const btCollisionObjectWrapper* compoundWrap = _swapped ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = _swapped ? body0 : body1;
    const btCompoundShape& compound = CompoundOf(compoundWrap);
    if (compound.getUpdateRevision() != _revision) {
        // The compound's children changed: the child algorithms no longer match them.
        ResetChildren(compound.getNumChildShapes());
        _revision = compound.getUpdateRevision();
    }
    if (_children.size() == 0) return;

    // Contact points of every child kept up to date with the poses of this step.
    for (int i = 0; i < _children.size(); ++i) {
        if (!_children[i]) continue;
        _children[i]->getAllContactManifolds(_manifolds);
        for (int m = 0; m < _manifolds.size(); ++m) {
            if (!_manifolds[m]->getNumContacts()) continue;
            out->setPersistentManifold(_manifolds[m]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
        _manifolds.resize(0);
    }

    ChildPass pass{compoundWrap, otherWrap, m_dispatcher, info, out, &_children[0], _sharedManifold};
    if (const btDbvt* tree = compound.getDynamicAabbTree()) {
        // The children whose boxes meet the other shape's box in the compound's space, in the
        // order of Bullet's own walk of the tree (last pushed, first visited).
        btTransform otherInCompound =
            compoundWrap->getWorldTransform().inverse() * otherWrap->getWorldTransform();
        btVector3 min, max;
        otherWrap->getCollisionShape()->getAabb(otherInCompound, min, max);
        btScalar reach = out->m_closestPointDistanceThreshold;
        min -= btVector3(reach, reach, reach);
        max += btVector3(reach, reach, reach);
        const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(min, max);
        const btDbvtNode* buffer[64];
        btAlignedObjectArray<const btDbvtNode*> stack;
        stack.initializeFromBuffer(buffer, 0, 64);
        if (tree->m_root) stack.push_back(tree->m_root);
        while (stack.size() > 0) {
            const btDbvtNode* n = stack[stack.size() - 1];
            stack.pop_back();
            if (!Intersect(n->volume, bounds)) continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                pass.Process(n->dataAsInt);
            }
        }
    } else {
        for (int i = 0; i < _children.size(); ++i)
            pass.Process(i);
    }

    // Children no longer near the other shape let their algorithms go (the pass has just found
    // some of them near, by the same boxes).
    btVector3 otherMin, otherMax;
    bool otherBox = false;
    for (int i = 0; i < _children.size(); ++i) {
        if (!_children[i]) continue;
        if (i < 64 && (pass.near >> i & 1)) continue;
        if (!otherBox) {
            otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
            otherBox = true;
        }
        btVector3 min, max;
        compound.getChildShape(i)->getAabb(compoundWrap->getWorldTransform() * compound.getChildTransform(i),
                                           min, max);
        if (TestAabbAgainstAabb2(min, max, otherMin, otherMax)) continue;
        _children[i]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_children[i]);
        _children[i] = nullptr;
    }
}

btCollisionAlgorithm*
CompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                        const btCollisionObjectWrapper* body0,
                                                        const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundAlgorithm));
    return new (memory) CompoundAlgorithm(ci, body0, body1, m_swapped);
}

btDefaultCollisionConstructionInfo CompoundAlgorithm::ConfigurationInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        int(sizeof(CompoundAlgorithm) > sizeof(CompoundPairAlgorithm) ? sizeof(CompoundAlgorithm)
                                                                      : sizeof(CompoundPairAlgorithm));
    return info;
}

void CompoundAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& direct, CreateFunc& swapped) {
    swapped.m_swapped = true;
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        if (other == COMPOUND_SHAPE_PROXYTYPE) continue;
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &direct);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &swapped);
    }
}

} // namespace engine::physics
