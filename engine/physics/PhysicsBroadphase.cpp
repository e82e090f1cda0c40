// Collision objects into and out of the world: dynamic bodies join Bullet's object list,
// everything the world moves itself gets a proxy of the layered broadphase, with its loose box.
#include "WorldImpl.h"
#include "core/Assert.h"

namespace engine::physics {

void WorldImpl::AddObject(btCollisionObject& o, int group, int mask) {
    ENGINE_ASSERT(!o.getBroadphaseHandle(), "a collision object is added to the world once");
    auto* rb = btRigidBody::upcast(&o);
    if (rb && !rb->isStaticOrKinematicObject()) {
        world.addRigidBody(rb, group, mask);
        return;
    }
    Proxy& p = *ProxyOf(o);
    LooseBox& l = p.loose;
    TakeLocalBox(o, l);
    btVector3 min, max;
    BoxAt(o.getWorldTransform(), l, Unturned(o.getWorldTransform().getBasis()), min, max);
    btBroadphaseProxy* proxy =
        broadphase.createProxy(min, max, o.getCollisionShape()->getShapeType(), &o, group, mask, &dispatcher);
    o.setBroadphaseHandle(proxy);
    p.handle = proxy;
    l.inTree = true;
    l.lastMin = FromBt(min);
    TakeLooseBox(p);
}

void WorldImpl::TakeLooseBox(Proxy& p) {
    btVector3 min, max;
    broadphase.LooseBoxOf(p.handle, min, max);
    p.loose.min = FromBt(min);
    p.loose.max = FromBt(max);
}

void WorldImpl::TakeLocalBox(const btCollisionObject& o, LooseBox& l) {
    btVector3 lo, hi;
    const btCollisionShape& shape = *o.getCollisionShape();
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    l.localCenter = FromBt((lo + hi) * 0.5f);
    l.localHalf = FromBt((hi - lo) * 0.5f);
    l.round = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

void WorldImpl::RemoveObject(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    if (o.getWorldArrayIndex() >= 0) {
        if (auto* rb = btRigidBody::upcast(&o))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(&o);
        return;
    }
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    broadphase.destroyProxy(proxy, &dispatcher);
    o.setBroadphaseHandle(nullptr);
    ProxyOf(o)->handle = nullptr;
    ProxyOf(o)->loose.inTree = false;
}

} // namespace engine::physics
