#include "CompoundPairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace engine::physics {

namespace {

const btCompoundShape& CompoundPairShape(const btCollisionObjectWrapper* w) {
    return *static_cast<const btCompoundShape*>(w->getCollisionShape());
}

/// A node of the second tree, moved into the first compound's space, meets a node of the first.
bool CompoundPairNodesMeet(const btDbvtAabbMm& a, const btDbvtAabbMm& b, const btTransform& bToA,
                           btScalar reach) {
    btVector3 min, max;
    btTransformAabb(b.Mins(), b.Maxs(), 0.f, bToA, min, max);
    min -= btVector3(reach, reach, reach);
    max += btVector3(reach, reach, reach);
    return Intersect(a, btDbvtAabbMm::FromMM(min, max));
}

/// A child's world box, grown by `reach` on every side.
void CompoundPairChildBox(const btCollisionObjectWrapper* w, int child, btScalar reach, btVector3& min,
                          btVector3& max) {
    const btCompoundShape& compound = CompoundPairShape(w);
    compound.getChildShape(child)->getAabb(w->getWorldTransform() * compound.getChildTransform(child), min,
                                           max);
    min -= btVector3(reach, reach, reach);
    max += btVector3(reach, reach, reach);
}

} // namespace

/// The work on one pair of children whose tree leaves meet, as Bullet's leaf callback does it.
struct CompoundPairAlgorithm::LeafPass {
    CompoundPairAlgorithm& self;
    const btCollisionObjectWrapper* wrap0;
    const btCollisionObjectWrapper* wrap1;
    const btDispatcherInfo& info;
    btManifoldResult* out;

    void Process(int child0, int child1) {
        const btCompoundShape& compound0 = CompoundPairShape(wrap0);
        const btCompoundShape& compound1 = CompoundPairShape(wrap1);
        const btCollisionShape* shape0 = compound0.getChildShape(child0);
        const btCollisionShape* shape1 = compound1.getChildShape(child1);
        const btTransform world0 = wrap0->getWorldTransform() * compound0.getChildTransform(child0);
        const btTransform world1 = wrap1->getWorldTransform() * compound1.getChildTransform(child1);
        btVector3 min0, max0, min1, max1;
        shape0->getAabb(world0, min0, max0);
        shape1->getAabb(world1, min1, max1);
        const btScalar reach = out->m_closestPointDistanceThreshold;
        min0 -= btVector3(reach, reach, reach);
        max0 += btVector3(reach, reach, reach);
        if (gCompoundCompoundChildShapePairCallback &&
            !gCompoundCompoundChildShapePairCallback(shape0, shape1))
            return;
        if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) return;

        btCollisionObjectWrapper childWrap0(wrap0, shape0, wrap0->getCollisionObject(), world0, -1, child0);
        btCollisionObjectWrapper childWrap1(wrap1, shape1, wrap1->getCollisionObject(), world1, -1, child1);
        btDispatcher* dispatcher = self.m_dispatcher;
        const bool once = reach > 0;
        btCollisionAlgorithm* algorithm;
        if (once) {
            algorithm =
                dispatcher->findAlgorithm(&childWrap0, &childWrap1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        } else if (int at = self.FindPair(child0, child1); at >= 0) {
            algorithm = self._pairs[at].algorithm;
        } else {
            algorithm = dispatcher->findAlgorithm(&childWrap0, &childWrap1, self._sharedManifold,
                                                  BT_CONTACT_POINT_ALGORITHMS);
            self._pairs.push_back(ChildPair{child0, child1, algorithm});
        }
        // The contacts name each side's child by its index.
        const btCollisionObjectWrapper* kept0 = out->getBody0Wrap();
        const btCollisionObjectWrapper* kept1 = out->getBody1Wrap();
        out->setBody0Wrap(&childWrap0);
        out->setBody1Wrap(&childWrap1);
        out->setShapeIdentifiersA(-1, child0);
        out->setShapeIdentifiersB(-1, child1);
        algorithm->processCollision(&childWrap0, &childWrap1, info, out);
        out->setBody0Wrap(kept0);
        out->setBody1Wrap(kept1);
        if (once) {
            algorithm->~btCollisionAlgorithm();
            dispatcher->freeCollisionAlgorithm(algorithm);
        }
    }
};

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), _sharedManifold(ci.m_manifold),
      _revision0(CompoundPairShape(body0).getUpdateRevision()),
      _revision1(CompoundPairShape(body1).getUpdateRevision()) {
    _pairs.initializeFromBuffer(_inlinePairs, 0, InlinePairs);
    _parted.initializeFromBuffer(_inlineParted, 0, InlinePairs);
    _manifolds.initializeFromBuffer(_inlineManifolds, 0, 4);
}

CompoundPairAlgorithm::~CompoundPairAlgorithm() {
    FreePairs();
}

void CompoundPairAlgorithm::FreePairs() {
    for (int i = 0; i < _pairs.size(); ++i) {
        _pairs[i].algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_pairs[i].algorithm);
    }
    _pairs.resize(0);
}

int CompoundPairAlgorithm::FindPair(int child0, int child1) const {
    for (int i = 0; i < _pairs.size(); ++i)
        if (_pairs[i].child0 == child0 && _pairs[i].child1 == child1) return i;
    return -1;
}

void CompoundPairAlgorithm::RemovePairAt(int index) {
    const int last = _pairs.size() - 1;
    if (index != last) _pairs[index] = _pairs[last];
    _pairs.pop_back();
}

void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    for (int i = 0; i < _pairs.size(); ++i)
        _pairs[i].algorithm->getAllContactManifolds(manifolds);
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info, btManifoldResult* out) {
    const btCompoundShape& compound0 = CompoundPairShape(body0);
    const btCompoundShape& compound1 = CompoundPairShape(body1);
    const btDbvt* tree0 = compound0.getDynamicAabbTree();
    const btDbvt* tree1 = compound1.getDynamicAabbTree();
    // The world builds every compound with its tree of children.
    if (!tree0 || !tree1) return;
    if (compound0.getUpdateRevision() != _revision0 || compound1.getUpdateRevision() != _revision1) {
        // A compound's children changed: the child algorithms no longer match them.
        FreePairs();
        _revision0 = compound0.getUpdateRevision();
        _revision1 = compound1.getUpdateRevision();
    }

    // Contact points of every child pair kept up to date with the poses of this step.
    for (int i = 0; i < _pairs.size(); ++i) {
        _pairs[i].algorithm->getAllContactManifolds(_manifolds);
        for (int m = 0; m < _manifolds.size(); ++m) {
            if (!_manifolds[m]->getNumContacts()) continue;
            out->setPersistentManifold(_manifolds[m]);
            out->refreshContactPoints();
            out->setPersistentManifold(nullptr);
        }
        _manifolds.resize(0);
    }

    // Both trees walked together, in the order of Bullet's own walk (last pushed, first
    // visited), the second's nodes moved into the first compound's space.
    const btScalar reach = out->m_closestPointDistanceThreshold;
    LeafPass pass{*this, body0, body1, info, out};
    if (tree0->m_root && tree1->m_root) {
        const btTransform bToA = body0->getWorldTransform().inverse() * body1->getWorldTransform();
        ATTRIBUTE_ALIGNED16(btDbvt::sStkNN buffer[btDbvt::DOUBLE_STACKSIZE]);
        btAlignedObjectArray<btDbvt::sStkNN> stack;
        stack.initializeFromBuffer(buffer, btDbvt::DOUBLE_STACKSIZE, btDbvt::DOUBLE_STACKSIZE);
        int depth = 1;
        int threshold = btDbvt::DOUBLE_STACKSIZE - 4;
        stack[0] = btDbvt::sStkNN(tree0->m_root, tree1->m_root);
        do {
            const btDbvt::sStkNN p = stack[--depth];
            if (!CompoundPairNodesMeet(p.a->volume, p.b->volume, bToA, reach)) continue;
            if (depth > threshold) {
                stack.resize(stack.size() * 2);
                threshold = stack.size() - 4;
            }
            if (p.a->isinternal() && p.b->isinternal()) {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[1]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[1]);
            } else if (p.a->isinternal()) {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b);
            } else if (p.b->isinternal()) {
                stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[1]);
            } else {
                pass.Process(p.a->dataAsInt, p.b->dataAsInt);
            }
        } while (depth);
    }

    // Child pairs whose boxes parted let their algorithms go, in list order; then they leave
    // the list one by one, looked up by their children, as Bullet's cache removes them.
    for (int i = 0; i < _pairs.size(); ++i) {
        btVector3 min0, max0, min1, max1;
        CompoundPairChildBox(body0, _pairs[i].child0, reach, min0, max0);
        CompoundPairChildBox(body1, _pairs[i].child1, reach, min1, max1);
        if (TestAabbAgainstAabb2(min0, max0, min1, max1)) continue;
        _pairs[i].algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_pairs[i].algorithm);
        _parted.push_back(_pairs[i]);
    }
    for (int k = 0; k < _parted.size(); ++k)
        RemovePairAt(FindPair(_parted[k].child0, _parted[k].child1));
    _parted.resize(0);
}

btCollisionAlgorithm*
CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                            const btCollisionObjectWrapper* body0,
                                                            const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
    return new (memory) CompoundPairAlgorithm(ci, body0, body1);
}

void CompoundPairAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &create);
}

} // namespace engine::physics
