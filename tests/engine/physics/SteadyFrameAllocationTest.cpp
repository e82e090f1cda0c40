// A steady frame of a crowd scene allocates nothing on the heap: people walking (kinematic
// bodies with a view trigger, a body trigger and a solid, and the animated, rendered human rig),
// a ball rolling through them and raising trigger events, a floor, a camera and a light.
#include "PhysicsTestSupport.h"
#include "physics/PhysicsWorld.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "support/AllocationCounter.h"

#include <vector>

using namespace engine;

namespace {

constexpr int FloorLayer = 1, BallLayer = 2, CrowdLayer = 3, ViewLayer = 4, BodyTriggerLayer = 5;

/// Paces back and forth along z, as the game's people walk.
struct Walker : Component {
    int frame = 0;
    void Update() override {
        float dz = (frame++ % 60 < 30) ? 0.03f : -0.03f;
        transform().SetPosition(transform().position() + Vec3(0, 0, dz));
    }
};

/// Hears every trigger event, as the game's views and bodies do.
struct Listener : Component {
    static inline long heard = 0, entered = 0, exited = 0;
    void OnTriggerEnter(Collider&) override {
        ++heard;
        ++entered;
    }
    void OnTriggerStay(Collider&) override { ++heard; }
    void OnTriggerExit(Collider&) override {
        ++heard;
        ++exited;
    }
};

/// Paces along x, neighbours in opposite phase: they close in on one another and part again.
struct Pacer : Component {
    int frame = 0;
    void Update() override {
        float dx = ((frame++ / 30) % 2 == 0) ? 0.03f : -0.03f;
        transform().SetPosition(transform().position() + Vec3(dx, 0, 0));
    }
};

/// Sends the ball back to the start every 60 steps, so that it keeps meeting the crowd.
struct Roller : Component {
    Rigidbody* body = nullptr;
    int steps = 0;
    void FixedUpdate() override {
        if (++steps % 60 != 0) return;
        body->SetPosition({0.5f, 0.5f, 0});
        body->SetVelocity({0, 0, 6});
    }
};

/// Counts collisions that start between two pins.
struct PinHits : Component {
    static inline long entered = 0;
    void OnCollisionEnter(const Collision& c) override {
        if (c.collider->sceneObject().name() == "Pin" || c.collider->sceneObject().name() == "PinFoot")
            ++entered;
    }
};

/// Every 90 steps stands the pins up again where they started and throws the ball into them,
/// so that pin against pin pairs start and end again and again.
struct PinSetter : Component {
    std::vector<Rigidbody*> pins;
    std::vector<Vec3> places;
    Rigidbody* ball = nullptr;
    int steps = 0;
    void FixedUpdate() override {
        if (steps++ % 90 != 0) return;
        for (size_t i = 0; i < pins.size(); ++i) {
            pins[i]->SetPosition(places[i]);
            pins[i]->SetRotation(Quat::Identity());
            pins[i]->SetVelocity(Vec3::Zero());
            pins[i]->SetAngularVelocity(Vec3::Zero());
        }
        ball->SetPosition({0.1f, 0.3f, -3.0f});
        ball->SetVelocity({0, 0, 9});
        ball->SetAngularVelocity(Vec3::Zero());
    }
};

} // namespace

class SteadyFrameAllocationTest : public PhysicsTest {
protected:
    void BuildCrowd(int people) {
        for (int a = 0; a < Physics::LayerCount; ++a)
            for (int b = 0; b < Physics::LayerCount; ++b)
                Physics::IgnoreLayerCollision(a, b, true);
        for (int l : {FloorLayer, CrowdLayer, ViewLayer, BodyTriggerLayer})
            Physics::IgnoreLayerCollision(BallLayer, l, false);
        const int perRow = 8;
        float length = float(people / perRow + 1) * 2.0f;
        BoxCollider* floor = Box("Floor", {0, -0.5f, length * 0.5f}, {30, 1, length + 20});
        floor->sceneObject().SetLayer(FloorLayer);
        for (int i = 0; i < people; ++i) {
            SceneObject* p = Create("Person");
            p->SetLayer(CrowdLayer);
            p->transform().SetPosition({float(i % perRow) * 2.0f - 7.0f + 0.3f * float(i % 3), 0.9f,
                                        float(i / perRow) * 2.0f + 0.2f * float(i % 5)});
            auto* solid = p->AddComponent<CapsuleCollider>();
            solid->SetRadius(0.25f);
            solid->SetHeight(1.8f);
            p->AddComponent<Rigidbody>()->SetIsKinematic(true);
            p->AddComponent<Walker>();
            SceneObject* view = Create("View", p);
            view->SetLayer(ViewLayer);
            auto* fov = view->AddComponent<SphereCollider>();
            fov->SetRadius(4.0f);
            fov->SetIsTrigger(true);
            view->AddComponent<Listener>();
            SceneObject* bodyTrigger = Create("BodyTrigger", p);
            bodyTrigger->SetLayer(BodyTriggerLayer);
            auto* bt = bodyTrigger->AddComponent<CapsuleCollider>();
            bt->SetRadius(0.4f);
            bt->SetIsTrigger(true);
            bodyTrigger->AddComponent<Listener>();
            ASSERT_NE(Instantiate("People/HumanRig", &p->transform()), nullptr);
        }
        SceneObject* camera = Create("Camera");
        camera->transform().SetPosition({0, 8, -10});
        camera->transform().SetEulerAngles({30, 0, 0});
        camera->AddComponent<Camera>();
        Create("Sun")->AddComponent<Light>();
        SphereCollider* ball = Sphere("Ball", {0.5f, 0.5f, 0}, 0.5f);
        ball->sceneObject().SetLayer(BallLayer);
        Rigidbody* rb = Body(ball, false);
        rb->SetVelocity({0, 0, 6});
        ball->sceneObject().AddComponent<Roller>()->body = rb;
    }
};

// Trigger pairs that start and end every few frames, between people's body triggers and their
// neighbours' solids built as compounds (a solid off the body's centre and a foot, as pins
// have), and between the triggers themselves.
TEST_F(SteadyFrameAllocationTest, TriggerPairsStartingAndEndingAllocateNothing) {
    constexpr int SolidLayer = 3, TriggerLayer = 5, People = 24;
    for (int a = 0; a < Physics::LayerCount; ++a)
        for (int b = 0; b < Physics::LayerCount; ++b)
            Physics::IgnoreLayerCollision(a, b, true);
    Physics::IgnoreLayerCollision(TriggerLayer, SolidLayer, false);
    Physics::IgnoreLayerCollision(TriggerLayer, TriggerLayer, false);
    for (int i = 0; i < People; ++i) {
        SceneObject* p = Create("Person");
        p->SetLayer(SolidLayer);
        // 1.6 apart: apart at rest, overlapping when two neighbours step towards each other.
        p->transform().SetPosition({float(i) * 1.6f, 0, 0});
        auto* solid = p->AddComponent<CapsuleCollider>();
        solid->SetRadius(0.25f);
        solid->SetHeight(1.6f);
        solid->SetCenter({0, 0.9f, 0});
        p->AddComponent<Rigidbody>()->SetIsKinematic(true);
        p->AddComponent<Pacer>()->frame = (i % 2) * 30;
        SceneObject* foot = Create("Foot", p);
        foot->SetLayer(SolidLayer);
        foot->AddComponent<BoxCollider>()->SetSize({0.3f, 0.1f, 0.3f});
        SceneObject* bodyTrigger = Create("BodyTrigger", p);
        bodyTrigger->SetLayer(TriggerLayer);
        auto* bt = bodyTrigger->AddComponent<CapsuleCollider>();
        bt->SetRadius(0.4f);
        bt->SetCenter({0, 0.9f, 0});
        bt->SetIsTrigger(true);
        bodyTrigger->AddComponent<Listener>();
    }
    Step(240); // warm-up: pools, pair caches and lists reach this scene's sizes
    Listener::heard = Listener::entered = Listener::exited = 0;
    uint64_t allocations = 0;
    {
        support::CountAllocations counting;
        Step(240);
        allocations = counting.count();
    }
    EXPECT_EQ(allocations, 0u);
    // Pairs did start and end while counting, with solids and with other triggers.
    EXPECT_GT(Listener::entered, People);
    EXPECT_GT(Listener::exited, People);
}

TEST_F(SteadyFrameAllocationTest, CrowdFramesAllocateNothing) {
    BuildCrowd(60);
    // Warm up: lists, pools and pair caches reach the sizes this scene needs, and the ball
    // crosses the crowd more than once.
    Step(400);
    Listener::heard = 0;
    uint64_t allocations = 0;
    {
        support::CountAllocations counting;
        Step(100);
        allocations = counting.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(Listener::heard, 100); // the frames did deliver events
    EXPECT_GT(scene().System<PhysicsWorld>().touchingPairCount(), 0u);
}

// Pins (bodies of two solids: a capsule off the body's centre and a foot) knocked into each
// other by a ball, stood up and knocked over again: compound against compound pairs start and
// end every round.
TEST_F(SteadyFrameAllocationTest, PinsKnockingIntoEachOtherAllocateNothing) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    PinSetter* setter = Create("Setter")->AddComponent<PinSetter>();
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i) {
            SceneObject* pin = Create("Pin");
            const Vec3 at{(float(i) - float(row) * 0.5f) * 0.42f, 0, float(row) * 0.38f};
            pin->transform().SetPosition(at);
            auto* solid = pin->AddComponent<CapsuleCollider>();
            solid->SetRadius(0.18f);
            solid->SetHeight(1.1f);
            solid->SetCenter({0, 0.55f, 0});
            SceneObject* foot = Create("PinFoot", pin);
            auto* box = foot->AddComponent<BoxCollider>();
            box->SetSize({0.34f, 0.1f, 0.34f});
            box->SetCenter({0, 0.05f, 0});
            Rigidbody* rb = pin->AddComponent<Rigidbody>();
            rb->SetMass(0.4f);
            pin->AddComponent<PinHits>();
            setter->pins.push_back(rb);
            setter->places.push_back(at);
        }
    SphereCollider* ball = Sphere("Ball", {0.1f, 0.3f, -3.0f}, 0.3f);
    setter->ball = Body(ball, false);
    setter->ball->SetMass(5.0f);
    PhysicsSteps(360); // four rounds: pools, pair caches and lists reach this scene's sizes
    PinHits::entered = 0;
    uint64_t allocations = 0;
    {
        support::CountAllocations counting;
        PhysicsSteps(360);
        allocations = counting.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(PinHits::entered, 4 * 10) << "pins did knock into each other while counting";
}
