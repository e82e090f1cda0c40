#include "engine/physics/PhysicsTestSupport.h"

#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Writes into the same journal as a contact recorder, so the order of entries shows where events
// fall between the hooks. The pointer is used unchecked.
struct StepProbe : Component {
    std::vector<std::string>* journal = nullptr;
    void FixedUpdate() override { journal->push_back("Fixed"); }
    void Update() override { journal->push_back("Update"); }
};

/// Destroys what it touches, or itself, from inside the callback.
struct Destroyer : Component {
    bool destroySelf = false;
    int* calls = nullptr; // outlives the component
    void OnTriggerEnter(Collider& other) override {
        // Counted before the destruction, through a pointer to the test's own variable, so the
        // number survives whatever happens to this component.
        ++*calls;
        scene().Destroy(destroySelf ? &sceneObject() : &other.sceneObject());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++*calls;
        // The collision's collider is the other side's, so this destroys the object that was hit.
        scene().Destroy(destroySelf ? &sceneObject() : &c.collider->sceneObject());
    }
};

/// Hears only the ends of trigger contacts.
struct ExitCounter : Component {
    int exits = 0;
    void OnTriggerExit(Collider&) override { ++exits; }
};
/// Hears collisions through its base's hooks.
struct CollisionCounter : Component {
    int stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
};
struct CollisionCounterHeir : CollisionCounter {};

// The world delivers to the components whose type has the event's hooks; one hook of the
// three is enough, and a base's hooks count.
static_assert(HooksOf<ExitCounter>() & HookTrigger);
static_assert(!(HooksOf<ExitCounter>() & HookCollision));
static_assert(HooksOf<CollisionCounterHeir>() & HookCollision);
static_assert(!(HooksOf<CollisionCounterHeir>() & HookTrigger));
static_assert(!(HooksOf<StepProbe>() & (HookTrigger | HookCollision)));

/// A mover's trigger events as (phase letter, pair number), into a journal shared by all movers,
/// in the order they arrive; zones are named "Z" and their number.
struct PairJournal : Component {
    std::vector<std::pair<char, int>>* journal = nullptr;
    int mover = 0;
    void Note(char phase, Collider& zone) {
        journal->push_back({phase, mover * 1000 + std::stoi(zone.name().substr(1))});
    }
    void OnTriggerEnter(Collider& o) override { Note('E', o); }
    void OnTriggerStay(Collider& o) override { Note('S', o); }
    void OnTriggerExit(Collider& o) override { Note('X', o); }
};

/// Hears trigger events; when `spoils`, its first one destroys a collider of the pair (its own
/// side's or the other's). Counts the calls, and the calls on a pair with a collider gone.
struct PairSpoiler : Component {
    bool spoils = false, ownSide = false;
    Collider* ownCollider = nullptr; // the pair's collider on this component's side
    int* calls = nullptr;
    int* callsOnDeadPair = nullptr;
    void OnTriggerEnter(Collider& other) override {
        ++*calls;
        if (other.IsDestroyed() || ownCollider->IsDestroyed()) ++*callsOnDeadPair;
        if (!spoils) return;
        spoils = false;
        scene().Destroy(ownSide ? ownCollider : &other);
    }
};

} // namespace

class ContactEventTest : public PhysicsTest {};

// A hook that destroys either collider of a pair ends the pair's event there: no later hook,
// on the other side or on a body's object, hears it. Whichever side the step reports first,
// some destroyer below hears before others do.
TEST_F(ContactEventTest, DestroyingAColliderInAHookEndsItsEventThere) {
    struct Case {
        const char* name;
        int spoiler; // 0 the zone, 1 the mover's collider object, 2 the mover's body object
        bool ownSide;
    };
    const Case cases[] = {
        {"zone destroys its own", 0, true},         {"zone destroys the mover's", 0, false},
        {"mover destroys its own", 1, true},        {"mover destroys the zone's", 1, false},
        {"mover's body destroys its own", 2, true}, {"mover's body destroys the zone's", 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 1.0f, true);
        SceneObject* body = Create("Body");
        body->transform().SetPosition({0, 5, 0});
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        SphereCollider* mover = Sphere("Mover", {0, 5, 0}, 0.5f, false, body);
        int calls = 0, callsOnDeadPair = 0;
        SceneObject* hearers[] = {&zone->sceneObject(), &mover->sceneObject(), body};
        PairSpoiler* spoiler = nullptr;
        for (int i = 0; i < 3; ++i) {
            auto* h = hearers[i]->AddComponent<PairSpoiler>();
            h->ownCollider = i == 0 ? static_cast<Collider*>(zone) : mover;
            h->calls = &calls;
            h->callsOnDeadPair = &callsOnDeadPair;
            if (i == k.spoiler) {
                h->spoils = true;
                h->ownSide = k.ownSide;
                spoiler = h;
            }
        }
        PhysicsSteps(1);
        ASSERT_EQ(calls, 0);
        body->transform().SetPosition({0.3f, 0, 0});
        PhysicsSteps(1);
        EXPECT_FALSE(spoiler->spoils); // it heard
        EXPECT_EQ(callsOnDeadPair, 0);
        EXPECT_EQ(scene().FindSystem<PhysicsWorld>()->touchingPairCount(), 0u);
    }
}

// Many pairs begin, go on and end in every step, some of them because a mover's collider is
// switched off (its pairs end silently) and on again: each step, each pair hears exactly the
// phase its touching before and now gives, and the pairs that ended are reported after the
// others, in the order they were reported the step before.
TEST_F(ContactEventTest, ManyPairsGetTheirPhaseAndEndsComeInTheirFormerOrder) {
    constexpr int Movers = 40, Steps = 60;
    for (int i = 0; i <= Movers; ++i)
        Sphere("Z" + std::to_string(i), {2.0f * float(i), 0, 0}, 0.6f, true);
    std::vector<std::pair<char, int>> journal;
    std::vector<SphereCollider*> movers;
    for (int i = 0; i < Movers; ++i) {
        SphereCollider* m = Sphere("Mover", {0, 10, 0}, 0.45f); // apart from its neighbours
        Body(m, true);
        auto* j = m->sceneObject().AddComponent<PairJournal>();
        j->journal = &journal;
        j->mover = i;
        movers.push_back(m);
    }
    PhysicsSteps(1);
    ASSERT_TRUE(journal.empty());
    // What each mover touched after the last step (zone numbers), and whether it is switched on.
    std::vector<std::vector<int>> touched(Movers);
    std::vector<bool> on(Movers, true);
    std::vector<int> reportedBefore; // pairs heard last step, in order
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (int step = 0; step < Steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::vector<std::pair<char, int>> expected;
        for (int i = 0; i < Movers; ++i) {
            if (next() % 8 == 0) {
                on[size_t(i)] = !on[size_t(i)];
                movers[size_t(i)]->SetEnabled(on[size_t(i)]);
            }
            // Far above, inside its own zone, or between its zone and the next (touching both).
            const unsigned where = next() % 3;
            const float x = 2.0f * float(i) + (where == 2 ? 1.0f : 0.0f);
            movers[size_t(i)]->transform().SetPosition({x, where == 0 ? 10.0f : 0.0f, 0});
            std::vector<int> now;
            if (on[size_t(i)] && where >= 1) now.push_back(i);
            if (on[size_t(i)] && where == 2) now.push_back(i + 1);
            std::vector<int>& before = touched[size_t(i)];
            if (!on[size_t(i)]) before.clear(); // ended without a word
            for (int z : now)
                expected.push_back(
                    {std::find(before.begin(), before.end(), z) != before.end() ? 'S' : 'E', i * 1000 + z});
            for (int z : before)
                if (std::find(now.begin(), now.end(), z) == now.end())
                    expected.push_back({'X', i * 1000 + z});
            before = now;
        }
        PhysicsSteps(1);
        std::vector<std::pair<char, int>> heard = journal;
        journal.clear();
        std::sort(expected.begin(), expected.end());
        std::vector<std::pair<char, int>> sorted = heard;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, expected);
        // Ends last, in their former order.
        std::vector<int> ends, endsInFormerOrder;
        size_t firstEnd = heard.size();
        for (size_t k = 0; k < heard.size(); ++k)
            if (heard[k].first == 'X') {
                ends.push_back(heard[k].second);
                firstEnd = std::min(firstEnd, k);
            }
        EXPECT_EQ(firstEnd, heard.size() - ends.size());
        for (int pair : reportedBefore)
            if (std::find(ends.begin(), ends.end(), pair) != ends.end()) endsInFormerOrder.push_back(pair);
        EXPECT_EQ(ends, endsInFormerOrder);
        reportedBefore.clear();
        for (const auto& [phase, pair] : heard)
            if (phase != 'X') reportedBefore.push_back(pair);
    }
    EXPECT_EQ(scene().FindSystem<PhysicsWorld>()->touchingPairCount(), reportedBefore.size());
}

// Components that override one contact hook, or have it from a base, hear it beside components
// without contact hooks on the same object.
TEST_F(ContactEventTest, ComponentsWithOneContactHookHearIt) {
    std::vector<std::string> journal;
    SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 1.0f, true);
    zone->sceneObject().AddComponent<StepProbe>()->journal = &journal;
    auto* exits = zone->sceneObject().AddComponent<ExitCounter>();
    BoxCollider* floor = Box("Floor", {20, -0.5f, 0}, {10, 1, 10});
    auto* stays = floor->sceneObject().AddComponent<CollisionCounterHeir>();
    SphereCollider* mover = Sphere("Mover", {0.5f, 0, 0}, 0.5f);
    Rigidbody* rb = Body(mover, false, false);
    PhysicsSteps(2);
    EXPECT_EQ(exits->exits, 0);
    rb->SetPosition({20, 0.45f, 0}); // out of the zone, onto the floor
    rb->SetUseGravity(true);
    PhysicsSteps(10);
    EXPECT_EQ(exits->exits, 1);
    EXPECT_GT(stays->stays, 0);
}

// A kinematic sphere slides through a second volume: enter once, stay while touching, exit
// once; the kind of event follows the trigger flags; the no-body and same-body rules hold.
TEST_F(ContactEventTest, EventTable) {
    struct Case {
        const char* name;
        // The case names put the other collider first: in "trigger vs solid" the mover is solid
        // and the other one is the trigger.
        bool moverTrigger, otherTrigger, moverHasBody, otherOnMoverBody;
        const char* kind; // "" = no events at all
    };
    const Case cases[] = {
        {"trigger vs solid", false, true, true, false, "Trigger"},
        {"solid vs trigger", true, false, true, false, "Trigger"},
        {"trigger vs trigger", true, true, true, false, "Trigger"},
        {"solid vs solid", false, false, true, false, "Collision"},
        {"no body on either side", false, true, false, false, ""},
        {"two colliders of one body", false, true, true, true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty scene, so no pair or recorder is left from the one
        // before.
        app->ResetScene();
        SphereCollider* mover = Sphere("Mover", {-3, 0, 0}, 0.5f, k.moverTrigger);
        if (k.moverHasBody) Body(mover, true);
        // As a child of the mover, the other collider shares the mover's body, and colliders of
        // one body raise no events with each other.
        SphereCollider* other = k.otherOnMoverBody
                                    ? Sphere("Other", {0, 0, 0}, 0.5f, k.otherTrigger, &mover->sceneObject())
                                    : Sphere("Other", {0, 0, 0}, 0.5f, k.otherTrigger);
        ContactRecorder* rec = Record(other);
        ContactRecorder* moverRec = Record(mover);
        // Far apart, then overlapping for 5 steps, then apart again.
        PhysicsSteps(2);
        // In the shared-body case the child has to move, because moving the mover would take the
        // child along and the distance would stay the same.
        if (k.otherOnMoverBody)
            other->transform().SetPosition({-3, 0, 0}); // overlaps its sibling
        else
            mover->transform().SetPosition({0.3f, 0, 0});
        PhysicsSteps(5);
        // From -1 to -3 is a distance of 2, more than the two radii of 0.5 together, so the
        // siblings are apart again.
        if (k.otherOnMoverBody)
            other->transform().SetPosition({-1, 0, 0});
        else
            mover->transform().SetPosition({3, 0, 0});
        PhysicsSteps(3);
        std::string kind = k.kind;
        // Both recorders must stay empty, so neither side may hear of a pair that is ruled out.
        if (kind.empty()) {
            EXPECT_TRUE(rec->events.empty()) << rec->events.size();
            EXPECT_TRUE(moverRec->events.empty());
            continue;
        }
        // Five overlapping steps give one enter and four stays. The first step apart gives the
        // exit, and the two steps after it give nothing, which makes 6 events.
        EXPECT_EQ(rec->Count(kind + "Enter"), 1);
        EXPECT_EQ(rec->Count(kind + "Stay"), 4);
        EXPECT_EQ(rec->Count(kind + "Exit"), 1);
        // Stops the test on a wrong count, since front() and back() must not be called on an empty
        // list.
        ASSERT_EQ(rec->events.size(), 6u);
        EXPECT_EQ(rec->events.front(), kind + "Enter:Mover");
        EXPECT_EQ(rec->events.back(), kind + "Exit:Mover");
        // Both sides hear it, each naming the other.
        ASSERT_EQ(moverRec->events.size(), 6u);
        EXPECT_EQ(moverRec->events.front(), kind + "Enter:Other");
    }
}

TEST_F(ContactEventTest, EventsArriveBetweenPhysicsStepHooks) {
    std::vector<std::string> journal;
    SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 1.0f, true);
    SphereCollider* mover = Sphere("Mover", {0.5f, 0, 0}, 0.5f);
    Body(mover, true);
    Record(zone)->journal = &journal;
    Create("Probe")->AddComponent<StepProbe>()->journal = &journal;
    Step(1, 0.04f); // two physics steps in one frame
    // Each step's event comes after that step's FixedUpdate, and Update runs once after both
    // steps. The pair enters in the first step and stays in the second.
    std::vector<std::string> expected{"Fixed", "TriggerEnter", "Fixed", "TriggerStay", "Update"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ContactEventTest, FallingBallCollidesWithFloorAndCarriesContacts) {
    BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->sceneObject().SetTag("Floor");
    // The ball's lowest point is 0.5 m above the floor's top at y = 0. It lands after about 0.32
    // s, which leaves more than a second of resting contact for the stay events.
    SphereCollider* ball = Sphere("Ball", {0, 1.0f, 0}, 0.5f);
    Rigidbody* rb = Body(ball, false);
    ContactRecorder* rec = Record(ball);
    StepSeconds(1.5f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    EXPECT_GT(rec->Count("CollisionStay"), 30);
    EXPECT_EQ(rec->Count("CollisionExit"), 0);
    ASSERT_EQ(rec->collisions.size(), 1u);
    const Collision& hit = rec->collisions[0];
    EXPECT_EQ(hit.collider, floor);
    EXPECT_TRUE(hit.transform().sceneObject().CompareTag("Floor"));
    // The floor has no body, so the collision gives its collider but a null rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f); // pushes the ball up
    // The speed of impact after a 0.5 m fall (3.1 m/s), not what is left once the floor stopped it.
    EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 0.5f), 0.3f);
    // Lifted away by code: one exit.
    rb->SetPosition({0, 5, 0});
    PhysicsSteps(2);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
}

TEST_F(ContactEventTest, DisabledColliderEndsItsPairsWithoutExitAndReentersWhenEnabled) {
    SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 1.0f, true);
    SphereCollider* mover = Sphere("Mover", {0.5f, 0, 0}, 0.5f);
    Body(mover, true);
    ContactRecorder* rec = Record(zone);
    PhysicsSteps(2);
    mover->SetEnabled(false);
    PhysicsSteps(3);
    // Disabling a collider drops its pairs without a word to the other side, so code that counts
    // enters against exits cannot rely on an exit here.
    EXPECT_EQ(rec->Count("TriggerExit"), 0);
    EXPECT_EQ(rec->events.size(), 2u); // enter, stay
    mover->SetEnabled(true);
    PhysicsSteps(1);
    // The mover never left the zone, but its pair was forgotten, so being enabled counts as a new
    // enter.
    EXPECT_EQ(rec->Count("TriggerEnter"), 2);
    // Deactivating the whole object ends the pair in the same silent way.
    mover->sceneObject().SetActive(false);
    PhysicsSteps(2);
    EXPECT_EQ(rec->Count("TriggerExit"), 0);
}

TEST_F(ContactEventTest, DestroyingInsideCallbacksIsSafe) {
    for (bool destroySelf : {false, true}) {
        SCOPED_TRACE(destroySelf ? "destroys itself" : "destroys the other");
        app->ResetScene();
        SphereCollider* zone = Sphere("Zone", {0, 0, 0}, 1.0f, true);
        auto* d = zone->sceneObject().AddComponent<Destroyer>();
        d->destroySelf = destroySelf;
        int calls = 0, solidCalls = 0;
        d->calls = &calls;
        // A Ref turns null once its component is destroyed, so the checks below can tell whether
        // the recorder still exists. A plain pointer would dangle.
        Ref<ContactRecorder> rec = Record(zone); // gone when the zone destroys itself
        // Several movers enter in the same step; each one's events must be safe.
        std::vector<Ref<ContactRecorder>> moverRecs;
        for (int i = 0; i < 3; ++i) {
            // The centres at 0, 0.2 and 0.4 are all inside the zone of radius 1, so the first step
            // has several enters to deliver while callbacks destroy objects.
            SphereCollider* m = Sphere("Mover" + std::to_string(i), {0.2f * float(i), 0, 0}, 0.5f);
            Body(m, false, false);
            moverRecs.push_back(Record(m));
        }
        // Overlaps the movers but has no body, like the zone, so the two raise no events with each
        // other. It adds solid collisions to the trigger events of the same step.
        SphereCollider* solid = Sphere("Solid", {0, 0.3f, 0}, 0.3f);
        auto* sd = solid->sceneObject().AddComponent<Destroyer>();
        sd->destroySelf = destroySelf;
        sd->calls = &solidCalls;
        PhysicsSteps(4);
        // Only a lower bound, since a zone that destroys itself may hear of just one mover.
        EXPECT_GE(calls, 1);
        if (rec) {
            // Destruction ends a pair as disabling does, without an exit.
            for (const auto& e : rec->events)
                EXPECT_EQ(e.find("Exit"), std::string::npos) << e;
        }
        for (const Ref<ContactRecorder>& r : moverRecs) {
            if (!r) continue; // destroyed with its mover
            for (const auto& e : r->events) {
                // Only exits that name the zone or the solid sphere are ruled out. The movers
                // overlap one another too and may part in the normal way.
                EXPECT_EQ(e.find("Exit:Zone"), std::string::npos) << e;
                EXPECT_EQ(e.find("Exit:Solid"), std::string::npos) << e;
            }
        }
        // When the others are destroyed, no mover may remain in the world's list of pairs. When
        // the zone and the solid sphere destroy themselves, the movers survive and may still touch
        // each other, so the count is not checked.
        if (!destroySelf) {
            EXPECT_EQ(scene().FindSystem<PhysicsWorld>()->touchingPairCount(), 0u);
        }
    }
}

TEST_F(ContactEventTest, CollisionMatrixKeepsLayersApart) {
    constexpr int Crowd = 9, Ball = 10, Fov = 11;
    // The view's layer ignores the crowd and itself. The ball's layer keeps the default and still
    // meets the view.
    Physics::IgnoreLayerCollision(Fov, Crowd);
    Physics::IgnoreLayerCollision(Fov, Fov);
    // A radius of 3 covers both the person and the ball from the start, so only the layers decide
    // which of them is reported.
    SphereCollider* fov = Sphere("Fov", {0, 0, 0}, 3.0f, true);
    fov->sceneObject().SetLayer(Fov);
    Body(fov, true);
    ContactRecorder* rec = Record(fov);
    SphereCollider* person = Sphere("Person", {1, 0, 0}, 0.5f);
    person->sceneObject().SetLayer(Crowd);
    Body(person, true);
    SphereCollider* ball = Sphere("Ball", {-1, 0, 0}, 0.5f);
    ball->sceneObject().SetLayer(Ball);
    Body(ball, true);
    PhysicsSteps(2);
    ASSERT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->events.front(), "TriggerEnter:Ball");
    for (const auto& e : rec->events)
        EXPECT_EQ(e.find("Person"), std::string::npos) << e;
    // A matrix change applies from the next step: the person now meets the view too.
    Physics::IgnoreLayerCollision(Fov, Crowd, false);
    PhysicsSteps(1);
    // One enter for the ball and now one for the person, who has been inside the view all along.
    EXPECT_EQ(rec->Count("TriggerEnter"), 2);
    EXPECT_EQ(rec->Count("TriggerExit"), 0); // the ball's pair carried on
    // Moving an object to an ignored layer ends its pair like a disabled collider.
    person->sceneObject().SetLayer(Fov);
    // The person is now on the view's own layer, which ignores itself. If the pair had carried on,
    // this step would have recorded a stay.
    PhysicsSteps(1);
    EXPECT_EQ(rec->Count("TriggerStay:Person"), 0);
}

TEST_F(ContactEventTest, ChildTriggerReportsToItsBodyObjectToo) {
    SphereCollider* body = Sphere("Person", {0, 0, 0}, 0.3f);
    Body(body, true);
    // The child has no body of its own, so it belongs to the nearest one above it, the person's.
    SphereCollider* fov = Sphere("Fov", {0, 0, 0}, 2.0f, true, &body->sceneObject());
    EXPECT_EQ(fov->attachedRigidbody(), body->sceneObject().GetComponent<Rigidbody>());
    ContactRecorder* personRec = Record(body);
    ContactRecorder* fovRec = Record(fov);
    // Spans x from 1.3 to 1.7: inside the view's radius of 2 and well clear of the person's own
    // sphere of 0.3.
    Sphere("Wall", {1.5f, 0, 0}, 0.2f); // static, inside the view only
    PhysicsSteps(2);
    EXPECT_EQ(fovRec->Count("TriggerEnter"), 1);
    // The person's sphere does not touch the wall, so this event can only come from the child's
    // trigger. The missing collision event below confirms it.
    EXPECT_EQ(personRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(personRec->Count("CollisionEnter"), 0);
}
