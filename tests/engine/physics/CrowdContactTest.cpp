// Contacts of the kind a crowd makes: layers that meet only the ball, triggers moved by code in
// small steps, and bodies at rest moved by code.
#include "engine/physics/PhysicsTestSupport.h"

#include "physics/PhysicsWorld.h"

#include <cmath>
#include <string>

using namespace engine;

class CrowdContactTest : public PhysicsTest {
protected:
    size_t TouchingPairs() { return scene().System<PhysicsWorld>().touchingPairCount(); }
};

namespace {

/// Whether every event names a collider whose name starts with one of `prefixes`.
bool OnlyFrom(const ContactRecorder& rec, std::initializer_list<const char*> prefixes) {
    for (const std::string& e : rec.events) {
        std::string other = e.substr(e.find(':') + 1);
        bool known = false;
        for (const char* p : prefixes)
            known = known || other.rfind(p, 0) == 0;
        if (!known) return false;
    }
    return true;
}

} // namespace

// People stand closer than their views reach, so views, body triggers and solids of different
// people overlap; the matrix lets all three meet the ball and nothing else.
TEST_F(CrowdContactTest, CrowdLayersMeetTheBallAndNeverEachOther) {
    constexpr int BallLayer = 2, CrowdLayer = 3, ViewLayer = 4, BodyTriggerLayer = 5;
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            Physics::IgnoreLayerCollision(a, b, true);
    for (int l : {CrowdLayer, ViewLayer, BodyTriggerLayer})
        Physics::IgnoreLayerCollision(BallLayer, l, false);

    constexpr int People = 5;
    std::vector<ContactRecorder*> views, bodyTriggers;
    for (int i = 0; i < People; ++i) {
        std::string n = std::to_string(i);
        Vec3 at{float(i), 0, 0};
        SphereCollider* person = Sphere("Person" + n, at, 0.3f);
        person->sceneObject().SetLayer(CrowdLayer);
        Body(person, true);
        SphereCollider* view = Sphere("View" + n, at, 3.0f, true, &person->sceneObject());
        view->sceneObject().SetLayer(ViewLayer);
        views.push_back(Record(view));
        SphereCollider* bt = Sphere("BodyTrigger" + n, at, 0.45f, true, &person->sceneObject());
        bt->sceneObject().SetLayer(BodyTriggerLayer);
        bodyTriggers.push_back(Record(bt));
    }
    SphereCollider* ball = Sphere("Ball", {-10, 0, 0}, 0.5f);
    ball->sceneObject().SetLayer(BallLayer);
    Body(ball, true);
    ContactRecorder* ballRec = Record(ball);

    PhysicsSteps(2);
    EXPECT_EQ(TouchingPairs(), 0u);
    // The ball rolls along the row and out the other side in 0.1 m steps.
    for (int k = 1; k <= 240; ++k) {
        ball->transform().SetPosition({-10.0f + 0.1f * float(k), 0, 0});
        PhysicsSteps(1);
    }
    EXPECT_EQ(TouchingPairs(), 0u);
    for (int i = 0; i < People; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[size_t(i)]->Count("TriggerEnter"), 1);
        EXPECT_EQ(views[size_t(i)]->Count("TriggerExit"), 1);
        EXPECT_TRUE(OnlyFrom(*views[size_t(i)], {"Ball"}));
        EXPECT_EQ(bodyTriggers[size_t(i)]->Count("TriggerEnter"), 1);
        EXPECT_EQ(bodyTriggers[size_t(i)]->Count("TriggerExit"), 1);
        EXPECT_TRUE(OnlyFrom(*bodyTriggers[size_t(i)], {"Ball"}));
    }
    EXPECT_EQ(ballRec->Count("TriggerEnter"), 2 * People);
    EXPECT_EQ(ballRec->Count("CollisionEnter"), People);
    EXPECT_EQ(ballRec->Count("CollisionExit"), People);
}

// A trigger moving steadily towards a sphere and past it enters in the first step the two
// overlap and exits in the first step they no longer do, however the mover is attached, however
// large it is (a person's view volume is 18 m across) and whether it creeps or runs.
TEST_F(CrowdContactTest, SteadyMovesEnterAndExitInTheRightStep) {
    enum class Mover { TriggerOnKinematicBody, ChildTriggerOfBody, StaticTrigger };
    struct Case {
        const char* name;
        Mover mover;
        float radius;
        float stride; // per step
    };
    const Case cases[] = {
        {"trigger on a kinematic body", Mover::TriggerOnKinematicBody, 0.5f, 0.01f},
        {"child trigger of a kinematic body", Mover::ChildTriggerOfBody, 0.5f, 0.01f},
        {"static trigger moved towards a body", Mover::StaticTrigger, 0.5f, 0.01f},
        {"view volume on a kinematic body, creeping", Mover::TriggerOnKinematicBody, 9.0f, 0.01f},
        {"view volume as a child of a running body", Mover::ChildTriggerOfBody, 9.0f, 0.2f},
        {"running trigger on a kinematic body", Mover::TriggerOnKinematicBody, 0.5f, 0.2f},
    };
    constexpr float TargetRadius = 0.5f;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        // A metre apart at first; half a stride off the boundaries, so that no step lands on
        // touching exactly.
        const float reach = k.radius + TargetRadius, start = -reach - 1.0f - k.stride * 0.5f;
        const int steps = int((2.0f * reach + 2.0f) / k.stride) + 2;
        SphereCollider* target = Sphere("Target", {0, 0, 0}, TargetRadius);
        if (k.mover == Mover::StaticTrigger) Body(target, true);
        Transform* moved = nullptr;
        SphereCollider* trigger = nullptr;
        if (k.mover == Mover::ChildTriggerOfBody) {
            SphereCollider* carrier = Sphere("Carrier", {start, 2, 0}, 0.1f);
            Body(carrier, true);
            trigger = Sphere("Mover", {start, 0, 0}, k.radius, true, &carrier->sceneObject());
            moved = &carrier->transform();
        } else {
            trigger = Sphere("Mover", {start, 0, 0}, k.radius, true);
            if (k.mover == Mover::TriggerOnKinematicBody) Body(trigger, true);
            moved = &trigger->transform();
        }
        ContactRecorder* rec = Record(target);
        int enterStep = -1, exitStep = -1, expectedEnter = -1, expectedExit = -1;
        for (int s = 1; s <= steps; ++s) {
            float x = start + k.stride * float(s);
            Vec3 p = moved->position();
            moved->SetPosition({x, p.y, p.z});
            bool overlapping = std::fabs(x) < reach;
            if (overlapping && expectedEnter < 0) expectedEnter = s;
            if (!overlapping && expectedEnter >= 0 && expectedExit < 0) expectedExit = s;
            size_t before = rec->events.size();
            PhysicsSteps(1);
            for (size_t i = before; i < rec->events.size(); ++i) {
                if (rec->events[i] == "TriggerEnter:Mover" && enterStep < 0) enterStep = s;
                if (rec->events[i] == "TriggerExit:Mover" && exitStep < 0) exitStep = s;
            }
        }
        ASSERT_GT(expectedExit, expectedEnter);
        EXPECT_EQ(enterStep, expectedEnter);
        EXPECT_EQ(exitStep, expectedExit);
        EXPECT_EQ(rec->Count("TriggerEnter"), 1);
        EXPECT_EQ(rec->Count("TriggerExit"), 1);
        EXPECT_EQ(rec->Count("TriggerStay"), expectedExit - expectedEnter - 1);
    }
}

// A ball asleep on the floor and a zone far off: code moves each onto the other and away.
TEST_F(CrowdContactTest, BodiesAtRestAreFoundWhereCodePutsThem) {
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200});
    SphereCollider* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
    Rigidbody* rb = Body(ball, false);
    SphereCollider* zone = Sphere("Zone", {50, 2, 0}, 1.0f, true);
    Body(zone, true);
    ContactRecorder* rec = Record(zone);
    StepSeconds(4.0f);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_TRUE(rec->events.empty());

    ball->transform().SetPosition({50, 2, 0}); // the ball jumps into the zone
    PhysicsSteps(1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    zone->transform().SetPosition({1000, 2, 0}); // the zone jumps away
    PhysicsSteps(1);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    zone->transform().SetPosition({50.5f, 2, 0}); // and back
    PhysicsSteps(1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 2);
    // Queries see the zone where it is now, on every layer.
    RayHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray{{50.5f, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, zone);
}
