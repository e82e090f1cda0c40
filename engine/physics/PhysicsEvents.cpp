// Contact events: the touching pairs after a step, diffed with the step before into enter,
// stay and exit, then delivered to the components of both sides (rules in PhysicsWorld.h).
#include "WorldImpl.h"

#include <algorithm>

namespace engine::physics {

namespace {

/// Contact points this close count as touching (a rolling ball flickers at 0).
constexpr float TouchDistance = 0.01f;

} // namespace

void WorldImpl::ForgetPairs(const Collider& c) {
    uint64_t id = IdBits(c);
    // Erasing keeps the others in report order; their places move, so the table is made anew.
    const size_t before = pairs.size();
    std::erase_if(pairs, [id](const PairState& p) { return p.key.a == id || p.key.b == id; });
    if (pairs.size() == before) return;
    pairPlaces.Clear(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        pairPlaces.Insert(pairs[i].key, uint32_t(i));
}

ColliderEntry* WorldImpl::Resolve(const Proxy* p, int index) {
    if (!p) return nullptr;
    if (p->single) return p->single;
    if (!p->compoundOf) return nullptr;
    const auto& s = p->compoundOf->solids;
    if (index >= 0 && size_t(index) < s.size()) return s[size_t(index)];
    return s.size() == 1 ? s[0] : nullptr;
}

void WorldImpl::CollectTouches() {
    points.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // The solver's own reset of its per-object bookkeeping reaches only the objects in
        // Bullet's list; kinematic bodies it met are reset here, before the next step.
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
            if (o->getWorldArrayIndex() < 0) const_cast<btCollisionObject*>(o)->setCompanionId(-1);
        int count = m->getNumContacts();
        if (count == 0) continue;
        auto* pa = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
        auto* pb = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
        // Between two single colliders every point names the same pair; a trigger pair needs
        // only its first touching point (the touch carries no contacts).
        if (pa && pb && pa->single && pb->single && pa->single != pb->single &&
            (pa->single->collider->isTrigger() || pb->single->collider->isTrigger())) {
            for (int j = 0; j < count; ++j) {
                if (m->getContactPoint(j).getDistance() > TouchDistance) continue;
                uint64_t ia = IdBits(*pa->single->collider), ib = IdBits(*pb->single->collider);
                // Filled in place: a copy through the stack reads back what was just written
                // there in pieces, which stalls.
                RawPoint& p = points.emplace_back();
                p.key = ia > ib ? PairKey{ib, ia} : PairKey{ia, ib};
                p.a = pa->single;
                p.b = pb->single;
                break;
            }
            continue;
        }
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > TouchDistance) continue;
            ColliderEntry* a = Resolve(pa, pt.m_index0);
            ColliderEntry* b = Resolve(pb, pt.m_index1);
            if (!a || !b || a == b) continue;
            uint64_t ia = IdBits(*a->collider), ib = IdBits(*b->collider);
            RawPoint& p = points.emplace_back();
            p.key = ia > ib ? PairKey{ib, ia} : PairKey{ia, ib};
            p.a = a;
            p.b = b;
            p.contact.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            p.contact.normal = FromBt(pt.m_normalWorldOnB);
            p.contact.separation = pt.getDistance();
        }
    }
    // One touch per pair, in the order of the pair's first point, with the pair's points side
    // by side in the order Bullet gave them: runs of one pair's points are found through the
    // table and chained.
    touches.clear();
    runs.clear();
    touchPlaces.Clear(points.size()); // a touch for each point at most
    for (size_t i = 0; i < points.size();) {
        size_t end = i + 1;
        while (end < points.size() && points[end].key == points[i].key)
            ++end;
        const uint32_t run = uint32_t(runs.size());
        runs.push_back({uint32_t(i), uint32_t(end - i), PointRun::None});
        const RawPoint& head = points[i];
        const uint32_t k = touchPlaces.Insert(head.key, uint32_t(touches.size()));
        if (k == touches.size()) {
            Touch& t = touches.emplace_back();
            t.key = head.key;
            t.a = head.a;
            t.b = head.b;
            t.trigger = t.a->collider->isTrigger() || t.b->collider->isTrigger();
            t.firstRun = t.lastRun = run;
        } else {
            runs[touches[k].lastRun].next = run;
            touches[k].lastRun = run;
        }
        i = end;
    }
    contactPool.clear();
    for (Touch& t : touches) {
        t.first = uint32_t(contactPool.size());
        if (!t.trigger)
            for (uint32_t r = t.firstRun; r != PointRun::None; r = runs[r].next)
                for (uint32_t k = runs[r].index; k < runs[r].index + runs[r].count; ++k) {
                    const RawPoint& p = points[k];
                    ContactPoint& cp = contactPool.emplace_back(p.contact);
                    if (p.a != t.a) cp.normal = -cp.normal; // the same pair from the other side
                    cp.thisCollider = t.a->collider;
                    cp.otherCollider = t.b->collider;
                }
        t.count = uint32_t(contactPool.size()) - t.first;
    }
}

void WorldImpl::BuildEvents() {
    events.clear();
    for (PairState& p : pairs)
        p.goesOn = false;
    for (const Touch& t : touches) {
        Phase phase = Phase::Enter;
        const int64_t previous = pairPlaces.Find(t.key);
        if (previous >= 0) {
            PairState& prev = pairs[size_t(previous)];
            prev.goesOn = true;
            if (prev.trigger == t.trigger)
                phase = Phase::Stay;
            else
                events.push_back({Phase::Exit, prev.trigger, prev.a, prev.b, 0, 0});
        }
        events.push_back({phase, t.trigger, t.a->collider, t.b->collider, t.first, t.count});
    }
    // The pairs that ended, in the order they were reported (the order of the list).
    for (const PairState& p : pairs)
        if (!p.goesOn) events.push_back({Phase::Exit, p.trigger, p.a, p.b, 0, 0});
    // This step's pairs, in report order as the touches are; the touches' table places them.
    nextPairs.clear();
    for (const Touch& t : touches) {
        PairState& next = nextPairs.emplace_back();
        next.key = t.key;
        next.a = t.a->collider;
        next.b = t.b->collider;
        next.trigger = t.trigger;
    }
    pairs.swap(nextPairs);
    std::swap(pairPlaces, touchPlaces);
}

void WorldImpl::CallContactHook(Component& c, const Event& ev, Collider& other, const Collision* collision) {
    ++hookCalls;
    if (ev.trigger) {
        if (ev.phase == Phase::Enter)
            c.OnTriggerEnter(other);
        else if (ev.phase == Phase::Stay)
            c.OnTriggerStay(other);
        else
            c.OnTriggerExit(other);
    } else {
        if (ev.phase == Phase::Enter)
            c.OnCollisionEnter(*collision);
        else if (ev.phase == Phase::Stay)
            c.OnCollisionStay(*collision);
        else
            c.OnCollisionExit(*collision);
    }
}

void WorldImpl::Deliver(SceneObject& target, const Event& ev, Collider& other, const Collision* collision,
                        const Ref<Collider>& self) {
    // Only the components whose type has the event's hooks: the rest would do nothing.
    const ComponentHook hook = ev.trigger ? HookTrigger : HookCollision;
    Component* only = nullptr;
    int count = 0;
    for (const auto& c : target.components())
        if (c->Overrides(hook) && ++count == 1) only = c.get();
    if (count == 0) return;
    if (count == 1) {
        // One receiver (a trigger's handler, mostly): no call comes before it that could
        // change the object's components, so it needs no list; the caller has just seen both
        // sides live.
        if (only->isActiveAndEnabled()) CallContactHook(*only, ev, other, collision);
        return;
    }
    receivers.clear();
    for (const auto& c : target.components())
        if (c->Overrides(hook)) receivers.emplace_back(c.get());
    for (size_t i = 0; i < receivers.size(); ++i) {
        if (!Live(self) || !other._entry) return;
        Component* c = receivers[i].get();
        if (!c || !c->isActiveAndEnabled()) continue;
        CallContactHook(*c, ev, other, collision);
    }
}

Vec3 WorldImpl::ImpactVelocity(const Rigidbody* rb) {
    if (!rb || !rb->_entry) return Vec3();
    return rb->isKinematic() ? rb->velocity() : rb->_entry->velocityBeforeStep;
}

void WorldImpl::DeliverSide(const Event& ev, Collider& mine, Collider& other, const Ref<Collider>& self,
                            const Ref<Collider>& otherRef, bool flipContacts) {
    const uint64_t callsBefore = hookCalls;
    Rigidbody* body = mine.attachedRigidbody();
    if (!ev.trigger) {
        Rigidbody* theirs = other.attachedRigidbody();
        collision.collider = &other;
        collision.rigidbody = theirs;
        collision.relativeVelocity = ImpactVelocity(body) - ImpactVelocity(theirs);
        // Into the list's kept memory: no allocation once it has held this many points.
        auto from = contactPool.begin() + ptrdiff_t(ev.first);
        collision.contacts.assign(from, from + ptrdiff_t(ev.count));
        if (flipContacts)
            for (ContactPoint& cp : collision.contacts) {
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
            }
    }
    SceneObject* own = &mine.sceneObject();
    SceneObject* bodyObject = body ? &body->sceneObject() : nullptr;
    Deliver(*own, ev, other, &collision, self);
    if (!bodyObject || bodyObject == own) return;
    Collider* theirs = &other;
    if (hookCalls != callsBefore) {
        // The hooks may have destroyed either side: asked again through the handles.
        theirs = LiveCollider(otherRef);
        if (!Live(self) || !theirs) return;
    }
    Deliver(*bodyObject, ev, *theirs, &collision, self);
}

void WorldImpl::Dispatch() {
    // Each side resolved once, and again only after hooks have run: nothing else can destroy
    // either.
    for (const Event& ev : events) {
        Collider* a = LiveCollider(ev.a);
        Collider* b = LiveCollider(ev.b);
        if (!a || !b) continue;
        const uint64_t callsBefore = hookCalls;
        DeliverSide(ev, *a, *b, ev.a, ev.b, false);
        if (hookCalls != callsBefore) {
            a = LiveCollider(ev.a);
            b = LiveCollider(ev.b);
            if (!a || !b) continue;
        }
        DeliverSide(ev, *b, *a, ev.b, ev.a, true);
    }
}

} // namespace engine::physics
