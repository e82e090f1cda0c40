// Transforms to and from Bullet: each step (and query) pushes what code moved, in one walk
// over bodies and colliders laid out for it; after the step, dynamic bodies' poses go back to
// their transforms, and a body whose state turned non-finite is frozen.
#include "WorldImpl.h"
#include "core/Log.h"

#include <cmath>

namespace engine::physics {

namespace {

/// Sync visits every body and collider each step, and their transforms and entries lie apart in
/// memory: asking for what lies this many items ahead early lets those fetches overlap.
constexpr size_t PrefetchAhead = 8;
inline void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

/// Asks for the cache lines of an entry that a sync reads (PhysicsEntries.h): its first, its
/// loose box and its Bullet object's pose. Entries lie in creation order: asking for more here
/// was measured to slow a walking crowd's step (too many fetches in flight), the hardware's own
/// prefetching of the sequential walk does better.
inline void PrefetchEntry(const char* entry) {
    Prefetch(entry);
    Prefetch(entry + 64);
    Prefetch(entry + 192);
}

} // namespace

void WorldImpl::PushBounds(ColliderEntry& e) {
    PushBounds(*e.object, e.proxy, Unturned(e.object->getWorldTransform().getBasis()));
}

inline void WorldImpl::PushRiderBounds(ColliderEntry& e) {
    PushBounds(e.object.value(), e.proxy, e.body->unturned && !e.offsetTurned);
}

inline void WorldImpl::SaveKinematicState(BodyEntry& e, float dt) {
    if (e.dynamicSlot.IsSet()) {
        e.kinematicPending = false;
        return;
    }
    btRigidBody& b = e.body.value();
    const btTransform& now = b.getWorldTransform();
    const btTransform before = e.savedUnturned ? btTransform(btMatrix3x3::getIdentity(), ToBt(e.savedOrigin))
                                               : b.getInterpolationWorldTransform();
    bool sameBasis = (e.unturned && e.savedUnturned) || now.getBasis() == before.getBasis();
    bool moved = !sameBasis || !(now.getOrigin() == before.getOrigin());
    btVector3 linear, angular(0, 0, 0);
    if (sameBasis) {
        linear = (now.getOrigin() - before.getOrigin()) * (1.0f / dt); // walking without turning
    } else {
        btTransformUtil::calculateVelocity(before, now, dt, linear, angular);
    }
    // Written only when they change (a walker keeps its velocity from step to step), so that
    // their cache line stays clean. No interpolation velocities: only Bullet's own object
    // list uses them, and kinematic bodies never join it.
    if (!(b.getLinearVelocity() == linear)) b.setLinearVelocity(linear);
    if (!(b.getAngularVelocity() == angular)) b.setAngularVelocity(angular);
    if (e.unturned)
        e.savedOrigin = FromBt(now.getOrigin());
    else
        b.setInterpolationWorldTransform(now);
    e.savedUnturned = e.unturned;
    e.kinematicPending = moved;
}

void WorldImpl::RefreshFilters() {
    for (BodyEntry* b : bodies) {
        if (!b->inWorld) continue;
        RemoveBodyFromWorld(*b);
        AddBodyToWorld(*b);
    }
    for (ColliderEntry* c : colliders) {
        if (!c->object) continue;
        RemoveObject(*c->object);
        c->layer = c->collider->sceneObject().layer();
        AddObject(*c->object, c->layer);
    }
}

void WorldImpl::Sync(float stepDt) {
    if (matrixVersion != Physics::matrixVersion()) {
        matrixVersion = Physics::matrixVersion();
        RefreshFilters();
    }
    if (orderStale) BuildOrder();
    // The entries and transforms lie apart in memory, their addresses side by side in the
    // order: asking for those a few items ahead lets the fetches overlap.
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + PrefetchAhead < n) {
            const SyncItem& next = order[i + PrefetchAhead];
            const char* entry = next.body ? static_cast<const char*>(static_cast<const void*>(next.body))
                                          : static_cast<const char*>(static_cast<const void*>(next.collider));
            PrefetchEntry(entry);
            // The object's layer (just before its transform), the transform's parent and
            // version (at its start).
            const char* t = static_cast<const char*>(static_cast<const void*>(next.transform));
            Prefetch(t - 16);
            Prefetch(t + 16);
        }
        const SyncItem& item = order[i];
        if (item.body) {
            SyncBody(*item.body);
            if (stepDt > 0.0f && item.body->kinematicPending) SaveKinematicState(*item.body, stepDt);
        } else
            SyncCollider(*item.collider);
    }
    for (ColliderEntry* e : rebuilds) {
        BodyEntry* body = e->body;
        Detach(*e);
        Attach(*e, body);
    }
    rebuilds.clear();
}

void WorldImpl::BuildOrder() {
    order.clear();
    for (BodyEntry* b : bodies) {
        order.push_back({b, nullptr, &b->owner->transform()});
        for (ColliderEntry* r : b->riders)
            order.push_back({nullptr, r, &r->owner->transform()});
    }
    for (ColliderEntry* c : others)
        order.push_back({nullptr, c, &c->owner->transform()});
    orderStale = false;
}

inline void WorldImpl::SyncBody(BodyEntry& e) {
    const Transform& t = e.owner->transform();
    if (e.layer != e.owner->layer() && e.inWorld) {
        RemoveBodyFromWorld(e);
        AddBodyToWorld(e);
    }
    uint64_t v = t.version();
    if (v == e.version) return;
    e.version = v;
    Quat rotation = t.rotation();
    bool unturned = Unturned(rotation);
    btTransform pose =
        unturned ? btTransform(btMatrix3x3::getIdentity(), ToBt(t.position())) : ToBt(t.position(), rotation);
    if (!Finite(pose)) {
        // Moved by code to a place that is no place: the body stays where it was.
        if (!e.poseRefused)
            Log::Error("[Physics] " + e.owner->Path() + ": moved to a non-finite pose; ignored");
        e.poseRefused = true;
        return;
    }
    e.poseRefused = false;
    // Riders follow by their offset only while the body keeps its scale; solids on its
    // object are shapes built for that scale.
    Vec3 scale = t.lossyScale();
    if (!SameScale(scale, e.scale)) {
        e.scale = scale;
        ++e.scaleVersion;
        for (ColliderEntry* s : e.solids)
            if (s->owner == e.owner) rebuilds.push_back(s);
    }
    e.unturned = unturned;
    btRigidBody& b = e.body.value();
    b.setWorldTransform(pose);
    if (e.dynamicSlot.IsSet()) { // dynamic (read here rather than from the component)
        // Moved by code: a teleport that keeps the velocity (and takes back a frozen body).
        b.setInterpolationWorldTransform(pose);
        if (e.frozen) {
            e.frozen = false;
            b.forceActivationState(ACTIVE_TAG);
        }
        b.activate(true);
    } else {
        MarkKinematicMoved(e);
    }
    PushBounds(e); // the step refreshes only what the simulation moves
}

inline void WorldImpl::SyncCollider(ColliderEntry& e) {
    if (!e.shape) return;
    const Transform& t = e.owner->transform();
    BodyEntry* body = e.body;
    // A rider comes right after its body, whose version was just brought up to date.
    uint64_t v = body ? t.VersionUnder(&body->owner->transform(), body->version) : t.version();
    int layer = e.owner->layer();
    if (v == e.version && layer == e.layer) return;
    if (layer == e.layer && e.hasObject && body && v - body->version == e.offsetVersion &&
        e.bodyScaleVersion == body->scaleVersion) {
        // A rider of which only the body moved: placed from the body's pose.
        e.version = v;
        const btTransform& bodyPose = body->body.value().getWorldTransform();
        btTransform& pose = e.object.value().getWorldTransform();
        if (e.offsetTurned) {
            pose = bodyPose * e.offset;
        } else if (body->unturned) {
            pose.setBasis(bodyPose.getBasis());
            pose.setOrigin(bodyPose.getOrigin() + ToBt(e.offsetOrigin));
        } else {
            pose.setBasis(bodyPose.getBasis());
            pose.setOrigin(bodyPose(ToBt(e.offsetOrigin)));
        }
        PushRiderBounds(e);
        return;
    }
    SyncMovedCollider(e, v, layer);
}

void WorldImpl::SyncMovedCollider(ColliderEntry& e, uint64_t v, int layer) {
    const Transform& t = e.owner->transform();
    BodyEntry* body = e.body;
    if (layer != e.layer || !SameScale(t.lossyScale(), e.scale)) {
        e.version = v;
        rebuilds.push_back(&e);
        return;
    }
    e.version = v;
    if (e.object) {
        btTransform pose = ColliderPose(*e.collider);
        if (!Finite(pose)) return; // its body or object was refused the move
        e.object->setWorldTransform(pose);
        if (body) TakeOffset(e, pose);
        PushBounds(e);
    } else if (body && e.owner != body->owner) {
        // A solid on a child object: keep its place inside the body's shape.
        btTransform local = ObjectPose(body->rb->transform()).inverse() * ColliderPose(*e.collider);
        const btTransform& old = body->compound->getChildTransform(e.compoundIndex);
        btQuaternion dq = local.getRotation() - old.getRotation();
        if (Finite(local) &&
            (!(local.getOrigin() - old.getOrigin()).fuzzyZero() || dq.length2() > SIMD_EPSILON)) {
            body->compound->updateChildTransform(e.compoundIndex, local, true);
            TakeLocalBox(*body->body, body->proxy.loose);
            PushBounds(*body);
        }
    }
}

void WorldImpl::Freeze(BodyEntry& e) {
    btRigidBody& b = *e.body;
    if (!e.frozen)
        Log::Error("[Physics] " + e.owner->Path() +
                   ": the simulation gave the body a non-finite state; stopped at its last pose");
    e.frozen = true;
    const Transform& t = e.rb->transform();
    btTransform last = ObjectPose(t);
    if (!Finite(last)) last = b.getInterpolationWorldTransform();
    if (!Finite(last)) last.setIdentity();
    b.setWorldTransform(last);
    e.unturned = Unturned(last.getBasis());
    b.setInterpolationWorldTransform(last);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    // Out of the simulation until code moves it: others still meet it where it stopped.
    b.forceActivationState(DISABLE_SIMULATION);
    PushBounds(e);
}

void WorldImpl::WriteBack() {
    for (BodyEntry* bp : dynamics) {
        BodyEntry& e = *bp;
        if (e.frozen) {
            // Contacts may still push it; it stays put at rest until code moves it.
            e.body->setLinearVelocity(btVector3(0, 0, 0));
            e.body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        if (!e.body->isActive()) continue;
        const btTransform& pose = e.body->getWorldTransform();
        if (!Finite(pose) || !Finite(e.body->getLinearVelocity()) || !Finite(e.body->getAngularVelocity())) {
            Freeze(e);
            continue;
        }
        Transform& t = e.rb->transform();
        Quat rotation = FromBt(pose.getRotation());
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), rotation);
        e.unturned = Unturned(pose.getBasis()); // its riders follow this pose
        e.version = t.version();
    }
}

} // namespace engine::physics
