// What rides on a body follows it: triggers as it moves and turns, whether the body is moved by
// code or by the simulation and whether the rider itself is turned on the body; its own solid
// as it is rescaled.
#include "PhysicsTestSupport.h"

#include <cmath>

using namespace engine;

class RiderPlacementTest : public PhysicsTest {};

TEST_F(RiderPlacementTest, RiderFollowsItsBodyThroughTurnsAndMoves) {
    struct Case {
        const char* name;
        Quat riderTurn; // the rider's own rotation on the body
    };
    const Case cases[] = {
        {"unturned rider", Quat::Identity()},
        {"turned rider", Quat::AngleAxis(180.0f, Vec3::Right())}, // same footprint, turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* root = Create(std::string("Body ") + c.name);
        root->transform().SetPosition({0, 0, 0});
        auto* solid = root->AddComponent<SphereCollider>();
        solid->SetRadius(0.2f);
        Rigidbody* rb = root->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        // A long thin trigger reaching out along the body's x axis: its bounds must turn with
        // the body to reach the marker.
        SceneObject* arm = Create("Arm", root);
        arm->transform().SetLocalPosition({1.5f, 0, 0});
        arm->transform().SetLocalRotation(c.riderTurn);
        auto* reach = arm->AddComponent<BoxCollider>();
        reach->SetSize({2.0f, 0.2f, 0.2f});
        reach->SetIsTrigger(true);
        ContactRecorder* rec = Record(reach);
        // A marker the arm reaches once the body has turned a quarter about y.
        SphereCollider* marker = Sphere("Marker", {0, 0, -2.3f}, 0.1f);
        PhysicsSteps(2);
        EXPECT_EQ(rec->Count("TriggerEnter"), 0);
        rb->SetRotation(Quat::AngleAxis(90.0f, Vec3::Up()));
        PhysicsSteps(1);
        EXPECT_EQ(rec->Count("TriggerEnter"), 1) << ::testing::PrintToString(rec->events);
        EXPECT_NEAR(reach->bounds().center.z, -1.5f, 1e-3f);
        // Moving the turned body away ends the touch; moving it back starts a new one.
        rb->SetPosition({0, 0, 3});
        PhysicsSteps(1);
        EXPECT_EQ(rec->Count("TriggerExit"), 1);
        rb->SetPosition({0, 0, 0});
        PhysicsSteps(1);
        EXPECT_EQ(rec->Count("TriggerEnter"), 2);
        scene().Destroy(&marker->sceneObject());
        scene().Destroy(root);
        PhysicsSteps(1);
    }
}

TEST_F(RiderPlacementTest, RiderOfASpinningDynamicBodySweepsAroundIt) {
    SceneObject* root = Create("Spinner");
    root->transform().SetPosition({0, 5, 0});
    root->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    SceneObject* arm = Create("Arm", root);
    arm->transform().SetLocalPosition({1.5f, 0, 0});
    auto* reach = arm->AddComponent<BoxCollider>();
    reach->SetSize({2.0f, 0.2f, 0.2f});
    reach->SetIsTrigger(true);
    ContactRecorder* rec = Record(reach);
    Sphere("Marker", {0, 5, -2.3f}, 0.1f);       // a quarter turn away
    rb->SetAngularVelocity({0, 3.14159265f, 0}); // half a turn a second
    StepSeconds(0.3f);
    EXPECT_EQ(rec->Count("TriggerEnter"), 0);
    StepSeconds(0.4f);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1) << ::testing::PrintToString(rec->events);
}

TEST_F(RiderPlacementTest, SolidOnTheBodysObjectGrowsWithItsScale) {
    SphereCollider* solid = Sphere("Grower", {0, 0, 0}, 0.5f);
    Rigidbody* rb = Body(solid, true);
    SphereCollider* probe = Sphere("Probe", {1.2f, 0, 0}, 0.1f, true);
    ContactRecorder* rec = Record(probe);
    rb->SetPosition({0, 0, 0.01f});
    PhysicsSteps(2);
    EXPECT_EQ(rec->Count("TriggerEnter"), 0);
    // Three times the size while it moves on: its sphere now reaches the probe.
    solid->transform().SetLocalScale({3, 3, 3});
    rb->SetPosition({0, 0, 0.02f});
    PhysicsSteps(1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1) << ::testing::PrintToString(rec->events);
}
