// Triggers against spheres, capsules and boxes touch while their shapes are within a hundredth
// of a unit of each other, at the poses of this step: a pair starts touching in the step the
// shapes meet and stops in the step they part, however closely they were touching before.
#include "engine/physics/PhysicsTestSupport.h"
#include "physics/TriggerOverlapAlgorithm.h"

#include <cmath>
#include <string>

using namespace engine;
using engine::physics::TriggerOverlapAlgorithm;

class TriggerOverlapTest : public PhysicsTest {
protected:
    /// A kinematic capsule trigger (its axis along `direction`: 0 x, 1 y, 2 z) at `at`.
    CapsuleCollider* Capsule(const std::string& name, Vec3 at, float radius, float height, int direction = 1,
                             Quat turn = Quat::Identity()) {
        SceneObject* o = Create(name);
        o->transform().SetPosition(at);
        o->transform().SetRotation(turn);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        c->SetIsTrigger(true);
        Body(c, true, false);
        return c;
    }
};

TEST_F(TriggerOverlapTest, SegmentDistanceOfCores) {
    struct Case {
        const char* name;
        btVector3 a0, a1;
        btVector3 b0, b1;
        float expected; // radii 0.5 and 0.25
    };
    const Case cases[] = {
        {"parallel side by side", {0, 0, 0}, {0, 2, 0}, {1, 0.5f, 0}, {1, 1.5f, 0}, 1.0f - 0.75f},
        {"parallel, one above the other", {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 4, 0}, 2.0f - 0.75f},
        {"crossing at right angles", {-1, 0, 0}, {1, 0, 0}, {0, -1, 0.6f}, {0, 1, 0.6f}, 0.6f - 0.75f},
        {"end against the middle", {0, 0, 0}, {0, 2, 0}, {0.3f, 1, 0}, {3, 1, 0}, 0.3f - 0.75f},
        {"points (spheres)", {0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 2}, 2.0f - 0.75f},
        {"point beside a segment's end", {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, 1.0f - 0.75f},
        {"skew, beyond both ends", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}, 1.41421356f - 0.75f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        btVector3 onA, onB;
        const float d =
            TriggerOverlapAlgorithm::SegmentDistance(k.a0, k.a1, 0.5f, k.b0, k.b1, 0.25f, onA, onB);
        EXPECT_NEAR(d, k.expected, 1e-5f);
        // Either way round, the same distance.
        EXPECT_NEAR(TriggerOverlapAlgorithm::SegmentDistance(k.b0, k.b1, 0.25f, k.a0, k.a1, 0.5f, onB, onA),
                    k.expected, 1e-5f);
        EXPECT_NEAR((onA - onB).length() - 0.75f, k.expected, 1e-5f);
    }
}

TEST_F(TriggerOverlapTest, TouchesWhileShapesAreWithinAHundredth) {
    // The probe's kind and where it stands relative to the trigger when it touches (`gap` off
    // the surfaces along x): inside a hundredth the pair touches, beyond it not.
    enum class Kind { Sphere, Capsule, TurnedCapsule, Box, BoxEdge };
    struct Case {
        const char* name;
        Kind kind;
        float gap;
        bool touches;
    };
    const Case cases[] = {
        {"sphere beside the capsule, overlapping", Kind::Sphere, -0.05f, true},
        {"sphere beside the capsule, just apart", Kind::Sphere, 0.005f, true},
        {"sphere beside the capsule, apart", Kind::Sphere, 0.02f, false},
        {"capsules side by side, overlapping", Kind::Capsule, -0.2f, true},
        {"capsules side by side, just apart", Kind::Capsule, 0.005f, true},
        {"capsules side by side, apart", Kind::Capsule, 0.02f, false},
        {"lying capsule across the standing one", Kind::TurnedCapsule, -0.01f, true},
        {"lying capsule across the standing one, apart", Kind::TurnedCapsule, 0.03f, false},
        {"sphere beside a box face", Kind::Box, 0.005f, true},
        {"sphere beside a box face, apart", Kind::Box, 0.02f, false},
        {"sphere off a box edge, inside the boxes' overlap", Kind::BoxEdge, 0.05f, false},
        {"sphere at a box edge", Kind::BoxEdge, -0.01f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        // The trigger under test: a person's body volume (radius 0.35, 1.8 high), or a box.
        const bool box = k.kind == Kind::Box || k.kind == Kind::BoxEdge;
        Collider* trigger = nullptr;
        if (box) {
            BoxCollider* b = Box("Volume", {0, 1, 0}, {2, 2, 2}, true);
            trigger = b;
        } else {
            trigger = Capsule("Volume", {0, 0.9f, 0}, 0.35f, 1.8f);
        }
        ContactRecorder* rec = Record(trigger);
        const Vec3 away{20, 0, 0};
        Collider* probe = nullptr;
        Vec3 at;
        switch (k.kind) {
        case Kind::Sphere:
            at = {0.35f + 0.25f + k.gap, 0.9f, 0};
            probe = Sphere("Probe", away + at, 0.25f, false);
            break;
        case Kind::Capsule:
            at = {0.7f + k.gap, 0.9f, 0};
            probe = Capsule("Probe", away + at, 0.35f, 1.8f);
            break;
        case Kind::TurnedCapsule:
            // Along z, level with the standing one's middle: the cores cross at right angles.
            at = {0.35f + 0.2f + k.gap, 0.9f, 0};
            probe = Capsule("Probe", away + at, 0.2f, 3.0f, 2);
            break;
        case Kind::Box:
            at = {1.0f + 0.25f + k.gap, 1.0f, 0};
            probe = Sphere("Probe", away + at, 0.25f, false);
            break;
        case Kind::BoxEdge: {
            // Along the diagonal of the edge's two faces: `gap` off the edge itself.
            const float along = (0.25f + k.gap) * 0.70710678f;
            at = {1.0f + along, 2.0f + along, 0};
            probe = Sphere("Probe", away + at, 0.25f, false);
            break;
        }
        }
        if (!probe->attachedRigidbody()) Body(probe, true, false);

        PhysicsSteps(2);
        probe->transform().SetPosition(at);
        PhysicsSteps(3);
        EXPECT_EQ(rec->Count("TriggerEnter"), k.touches ? 1 : 0);
        EXPECT_EQ(rec->Count("TriggerStay"), k.touches ? 2 : 0);
        probe->transform().SetPosition(away + at);
        PhysicsSteps(2);
        EXPECT_EQ(rec->Count("TriggerExit"), k.touches ? 1 : 0);
    }
}

TEST_F(TriggerOverlapTest, PairEndsInTheStepItsShapesPart) {
    // Two people's body volumes, one standing well inside the other, then walking out of it a
    // little each step (straight, or with a sideways drift): the pair stops touching in the
    // first step the shapes are more than a hundredth apart, and not before.
    struct Case {
        const char* name;
        Vec3 start, stride;
    };
    const Case cases[] = {
        {"straight out", {0.1f, 0.9f, 0}, {0.02f, 0, 0}},
        {"out across", {0.05f, 0.9f, -0.3f}, {0.02f, 0, 0.005f}},
        {"out of a shallow touch", {0.65f, 0.9f, 0}, {0.005f, 0, 0}},
        {"from the other's axis", {0, 0.9f, 0}, {0.0157f, 0, 0}},
        {"from the other's axis, higher", {0, 1.3f, 0}, {0.0157f, 0, 0.002f}},
        {"from just beside the other's axis", {0.001f, 0.9f, 0.001f}, {0.0157f, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        CapsuleCollider* a = Capsule("A", {0, 0.9f, 0}, 0.35f, 1.8f);
        CapsuleCollider* b = Capsule("B", k.start, 0.35f, 1.8f);
        ContactRecorder* rec = Record(a);
        PhysicsSteps(3);
        ASSERT_EQ(rec->Count("TriggerEnter"), 1);
        Vec3 at = k.start;
        bool apart = false;
        for (int step = 0; step < 200 && !apart; ++step) {
            at = at + k.stride;
            b->transform().SetPosition(at);
            PhysicsSteps(1);
            const float gap = std::sqrt(at.x * at.x + at.z * at.z) - 0.7f;
            apart = gap > 0.0101f;
            if (gap < 0.0099f) {
                EXPECT_EQ(rec->Count("TriggerExit"), 0) << "gap " << gap;
            } else if (apart) {
                EXPECT_EQ(rec->Count("TriggerExit"), 1) << "gap " << gap;
            }
        }
        EXPECT_TRUE(apart);
        PhysicsSteps(3);
        EXPECT_EQ(rec->Count("TriggerExit"), 1);
        EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    }
}

TEST_F(TriggerOverlapTest, PinSensorMeetsTheSolidOfAnotherBody) {
    // A sensor sphere riding one body against a neighbour's compound of a capsule and a foot
    // box: the touch names the solid it reached.
    struct Case {
        const char* name;
        Vec3 sensorAt;
        const char* touched; // empty: no touch
    };
    const Case cases[] = {
        {"at the capsule", {0.3f, 1.0f, 0}, "Pin"},
        {"at the foot", {0.4f, 0.05f, 0}, "Foot"},
        {"beside the foot, apart", {0.47f, 0.05f, 0}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        SceneObject* pin = Create("Pin");
        auto* upper = pin->AddComponent<CapsuleCollider>();
        upper->SetRadius(0.2f);
        upper->SetHeight(1.0f);
        upper->SetCenter({0, 1.0f, 0});
        Body(upper, true);
        SceneObject* foot = Create("Foot", pin);
        foot->transform().SetLocalPosition({0, 0.05f, 0});
        foot->AddComponent<BoxCollider>()->SetSize({0.6f, 0.1f, 0.6f});
        SphereCollider* sensor = Sphere("Sensor", Vec3{10, 0, 0} + k.sensorAt, 0.15f, true);
        Body(sensor, true, false);
        ContactRecorder* rec = Record(sensor);
        PhysicsSteps(2);
        sensor->transform().SetPosition(k.sensorAt);
        PhysicsSteps(2);
        const std::string touched = k.touched;
        if (touched.empty()) {
            EXPECT_TRUE(rec->events.empty()) << rec->events.front();
            continue;
        }
        ASSERT_FALSE(rec->events.empty());
        EXPECT_EQ(rec->events.front(), "TriggerEnter:" + touched);
    }
}
