/*
 * Turns contact callbacks into text that tests can count, and builds the small scenes in which
 * those contacts happen. Sphere and Box create an object, place it and hand back its collider;
 * Body and Record take that collider and add a rigidbody or a recorder to the same object.
 * Callbacks reach the recorder as the scene steps, and the test reads them afterwards through
 * Count or the raw lists.
 */
#pragma once
// Scene-building verbs for physics tests and a component that records the contact events it hears.
#include "physics/BoxCollider.h"
#include "physics/CapsuleCollider.h"
#include "physics/Collision.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "support/GameTest.h"

#include <string>
#include <vector>

struct ContactRecorder : engine::Component {
    std::vector<std::string>* journal = nullptr; // shared with other hooks when set
    std::vector<std::string> events;
    std::vector<engine::Collision> collisions;
    // An event is stored as its kind and the other collider's name, such as "TriggerEnter:Ball".
    // The journal gets the bare kind, so it shows order but not who was met.
    void Note(const std::string& what, engine::Collider& other) {
        events.push_back(what + ":" + other.name());
        if (journal) journal->push_back(what);
    }
    // The colon is part of the match, so the kind must be given in full: "TriggerEnter" counts
    // "TriggerEnter:Ball", while "Trigger" counts nothing.
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(what + ":", 0) == 0) ++n;
        return n;
    }
    void OnTriggerEnter(engine::Collider& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(engine::Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(engine::Collider& o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const engine::Collision& c) override {
        // Kept for enters alone, so the nth entry here belongs to the nth CollisionEnter in
        // events.
        collisions.push_back(c);
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", *c.collider); }
};

class PhysicsTest : public GameTest {
protected:
    /// One physics step per frame.
    void PhysicsSteps(int steps) { Step(steps, engine::Time::fixedDeltaTime()); }

    engine::SphereCollider* Sphere(const std::string& name, engine::Vec3 at, float radius,
                                   bool trigger = false, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = Create(name, parent);
        // Set as a world position after parenting, so `at` is not relative to the parent.
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    engine::BoxCollider* Box(const std::string& name, engine::Vec3 at, engine::Vec3 size,
                             bool trigger = false) {
        engine::SceneObject* o = Create(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    engine::Rigidbody* Body(engine::Collider* c, bool kinematic, bool gravity = true) {
        auto* rb = c->sceneObject().AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }
    ContactRecorder* Record(engine::Collider* c) { return c->sceneObject().AddComponent<ContactRecorder>(); }
};
