// The crowd's layers on real contacts: field-of-view volumes report only the ball; body volumes
// report the ball, obstacles and other people's body volumes, never floors or views.
#include "game/crowd/CrowdFixture.h"

#include "physics/Rigidbody.h"

#include <set>

using namespace engine;

namespace {

// Recorders on the view and body volumes of two overlapping people note the name of each collider
// that enters. A floor, an obstacle and a moving ball supply the contacts. The sets are compared
// exactly, so an unwanted contact fails the test just as a missing one does.
struct Recorder : Component {
    std::set<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.insert(other.sceneObject().name()); }
};

} // namespace

class CrowdLayersTest : public CrowdFixture {};

TEST_F(CrowdLayersTest, ViewsMeetOnlyTheBallAndPeopleMeetThroughTheirBodies) {
    game::HumanView* a = Person({0, 0, 0});
    game::HumanView* b = Person({0.5f, 0, 0}); // bodies overlap, and each stands in the other's view
    ASSERT_TRUE(a && b);
    SceneObject* floor = Create("Floor");
    floor->SetTag("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 40});
    SceneObject* obstacle = Create("Obstacle");
    obstacle->SetTag("JumpTrigger");
    obstacle->SetLayer(game::CrowdLayers::Obstacle);
    obstacle->transform().SetPosition({0, 1, 0});
    auto* box = obstacle->AddComponent<BoxCollider>();
    box->SetSize({4, 2, 1});
    box->SetIsTrigger(true);
    SceneObject* rolling = Create("Rolling Ball");
    rolling->SetTag("Player");
    rolling->SetLayer(game::CrowdLayers::Ball);
    rolling->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rolling->AddComponent<Rigidbody>()->SetIsKinematic(true);
    rolling->transform().SetPosition({0.2f, 0.5f, -30});
    // Added before the first step, so that the overlaps present from the start are recorded too.
    Recorder* views[] = {a->transform().Find("Fov")->sceneObject().AddComponent<Recorder>(),
                         b->transform().Find("Fov")->sceneObject().AddComponent<Recorder>()};
    Recorder* bodies[] = {a->transform().Find("Body")->sceneObject().AddComponent<Recorder>(),
                          b->transform().Find("Body")->sceneObject().AddComponent<Recorder>()};
    Step(3);
    for (int k = 0; k < 60; ++k) {
        // One unit every two frames, from −30 to 29. The ball is one unit wide, so its successive
        // places touch and it cannot skip over a volume.
        rolling->transform().SetPosition({0.2f, 0.5f, -30.0f + float(k)});
        Step(2);
    }
    for (Recorder* v : views)
        EXPECT_EQ(v->seen, (std::set<std::string>{"Rolling Ball"}));
    // "Body" is the other person's volume. "Floor" or "Fov" in the set would mean that a layer
    // rule is broken.
    for (Recorder* body : bodies)
        EXPECT_EQ(body->seen, (std::set<std::string>{"Rolling Ball", "Obstacle", "Body"}));
}
