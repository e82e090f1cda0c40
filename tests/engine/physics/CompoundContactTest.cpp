// Contacts with a body of several solids (its shape a compound, as a pin's) name the solid that
// was touched, whichever side of the pair the compound is on.
#include "engine/physics/PhysicsTestSupport.h"

#include <cmath>
#include <string>

using namespace engine;

class CompoundContactTest : public PhysicsTest {};

TEST_F(CompoundContactTest, EventsNameTheTouchedSolid) {
    struct Case {
        const char* name;
        Vec3 probeAt;
        bool probeFirst; // made before the compound: the order of making decides which side
                         // of Bullet's pair the compound is on (the cases meet both)
        bool probeTrigger;
        const char* touched;
    };
    const Case cases[] = {
        {"trigger at the upper solid", {0.3f, 1.2f, 0}, false, true, "Pin"},
        {"trigger at the foot", {0.4f, 0.05f, 0}, false, true, "Foot"},
        {"trigger at the upper solid, made first", {0.3f, 1.2f, 0}, true, true, "Pin"},
        {"trigger at the foot, made first", {0.4f, 0.05f, 0}, true, true, "Foot"},
        {"solid at the foot", {0.4f, 0.05f, 0}, false, false, "Foot"},
        {"solid at the upper solid, made first", {0.3f, 1.2f, 0}, true, false, "Pin"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        app->ResetScene();
        const Vec3 away{5, 0, 0};
        SphereCollider* probe = nullptr;
        auto makeProbe = [&] {
            probe = Sphere("Probe", away + k.probeAt, 0.15f, k.probeTrigger);
            Body(probe, true);
        };
        if (k.probeFirst) makeProbe();
        SceneObject* pin = Create("Pin");
        auto* upper = pin->AddComponent<CapsuleCollider>();
        upper->SetRadius(0.2f);
        upper->SetHeight(1.0f);
        upper->SetCenter({0, 1.0f, 0}); // off the body's centre: a compound even alone
        Body(upper, true);
        SceneObject* foot = Create("Foot", pin);
        foot->transform().SetLocalPosition({0, 0.05f, 0});
        foot->AddComponent<BoxCollider>()->SetSize({0.6f, 0.1f, 0.6f});
        if (!k.probeFirst) makeProbe();
        ContactRecorder* rec = Record(probe);

        PhysicsSteps(2);
        probe->transform().SetPosition(k.probeAt);
        PhysicsSteps(3);
        probe->transform().SetPosition(away + k.probeAt);
        PhysicsSteps(2);

        std::string kind = k.probeTrigger ? "Trigger" : "Collision";
        std::string touched = k.touched;
        ASSERT_FALSE(rec->events.empty());
        EXPECT_EQ(rec->events.front(), kind + "Enter:" + touched);
        EXPECT_EQ(rec->events.back(), kind + "Exit:" + touched);
        EXPECT_EQ(rec->Count(kind + "Enter"), 1);
        EXPECT_EQ(rec->Count(kind + "Exit"), 1);
        for (const std::string& e : rec->events)
            EXPECT_EQ(e.substr(e.find(':') + 1), touched) << e;
        if (k.probeTrigger) continue;
        // A solid's contacts lie where it touched: on the probe's surface.
        ASSERT_FALSE(rec->collisions.empty());
        ASSERT_FALSE(rec->collisions.front().contacts.empty());
        for (const ContactPoint& cp : rec->collisions.front().contacts) {
            Vec3 d = cp.point - k.probeAt;
            EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.2f);
        }
    }
}
