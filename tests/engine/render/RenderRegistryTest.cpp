// The scene keeps what draws as components come and go: the render list, the cameras' order
// and the light and settings lookups follow enabling, deactivation and destruction without a
// walk of the scene.
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/Light.h"
#include "render/LineRenderer.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderList.h"
#include "render/RenderSettings.h"

#include <functional>

using namespace engine;

namespace {

/// A cube renderer; all of them share one mesh and the default material, so that only the
/// order kept by the scene tells them apart.
MeshRenderer* AddDrawer(Scene& scene, const char* name, Transform* parent = nullptr) {
    // Built on the first call and kept until the program ends, so it outlives every Application
    // that the tests create and destroy.
    static const std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    SceneObject* o = scene.CreateObject(name, parent);
    o->AddComponent<MeshFilter>()->SetMesh(cube);
    return o->AddComponent<MeshRenderer>();
}

// Returns the names of the drawn objects in drawing order. The list is new on each call, so the
// result depends on the scene alone and not on anything a list keeps between builds.
std::vector<std::string> Drawn(const Scene& scene, const Camera& camera) {
    RenderList list;
    list.Build(scene, camera);
    std::vector<std::string> names;
    for (const DrawItem& d : list.items())
        names.push_back(d.renderer->name());
    return names;
}

// Each case starts from the same Parent and Child pair, makes one change and compares the drawn
// names. The child hangs below the parent, so changes to the parent's object must reach the
// child's renderer too.
TEST(RenderRegistry, RenderListFollowsEnablingActivationAndDestruction) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& parent, MeshRenderer& child)> change;
        std::vector<std::string> drawn;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](SceneObject&, MeshRenderer&) {}, {"Parent", "Child"}},
        {"child disabled", [](SceneObject&, MeshRenderer& c) { c.SetEnabled(false); }, {"Parent"}},
        {"child disabled and enabled again (twice)",
         [](SceneObject&, MeshRenderer& c) {
             // The second SetEnabled(true) must change nothing. If it registered the renderer
             // again, the result would be Parent, Child, Child.
             c.SetEnabled(false);
             c.SetEnabled(true);
             c.SetEnabled(true);
         },
         {"Parent", "Child"}},
        {"parent deactivated", [](SceneObject& p, MeshRenderer&) { p.SetActive(false); }, {}},
        {"parent deactivated and activated",
         [](SceneObject& p, MeshRenderer&) {
             // Deactivating takes both renderers out. Activating must put the parent back before
             // its child, or the order would be reversed.
             p.SetActive(false);
             p.SetActive(true);
         },
         {"Parent", "Child"}},
        {"child renderer destroyed",
         [](SceneObject& p, MeshRenderer& c) { p.scene().Destroy(&c); },
         {"Parent"}},
        {"parent object destroyed", [](SceneObject& p, MeshRenderer&) { p.scene().Destroy(&p); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Application for each case, so that what one case disables or destroys cannot
        // affect the next.
        Application app;
        Scene& scene = app.scene();
        auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -10});
        MeshRenderer* parent = AddDrawer(scene, "Parent");
        MeshRenderer* child = AddDrawer(scene, "Child", &parent->transform());
        child->transform().SetLocalPosition({0, 0, 5}); // farther, but opaque: order is kept
        // Confirms the starting state. Otherwise a case that expects an empty list could pass
        // because nothing was drawn to begin with.
        ASSERT_EQ(Drawn(scene, *camera), (std::vector<std::string>{"Parent", "Child"}));
        c.change(parent->sceneObject(), *child);
        app.RunFrame(1.0f / 60.0f); // frees what was destroyed
        EXPECT_EQ(Drawn(scene, *camera), c.drawn);
    }
}

TEST(RenderRegistry, EqualTransparentDistancesAndSharedMeshesDrawInTheOrderEnabled) {
    Application app;
    Scene& scene = app.scene();
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -10});
    auto glass = std::make_shared<Material>(ShaderKind::UnlitTransparent);
    // With one distance for all six, sorting by distance cannot decide between them. The order of
    // enabling has to survive the sort, and a sort that is not stable could shuffle them.
    std::vector<std::string> expected;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        MeshRenderer* r = AddDrawer(scene, name);
        r->SetSharedMaterial(glass); // all at the origin: one distance
        expected.push_back(name);
    }
    EXPECT_EQ(Drawn(scene, *camera), expected);
    // Re-enabling moves a renderer behind the others.
    MeshRenderer* b = scene.FindObject("B")->GetComponent<MeshRenderer>();
    // Disabling takes B out and leaves A, C, D, E, F. Enabling adds it at the end, so it does not
    // get its old place back.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(Drawn(scene, *camera), (std::vector<std::string>{"A", "C", "D", "E", "F", "B"}));
}

TEST(RenderRegistry, CameraOrderFollowsDepthTargetsAndEnabling) {
    Application app;
    Scene& scene = app.scene();
    auto* a = scene.CreateObject("A")->AddComponent<Camera>();
    auto* b = scene.CreateObject("B")->AddComponent<Camera>();
    auto* c = scene.CreateObject("C")->AddComponent<Camera>();
    using Order = std::vector<Camera*>;
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{a, b, c})); // equal depths: as enabled
    // The higher depth is drawn later, so a goes last. b and c are still equal and keep the order
    // in which they were enabled.
    a->depth = 2;
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{b, c, a}));
    c->depth = -1;
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{c, b, a}));
    // A camera with a target texture goes before those that draw to the screen, even though a has
    // the highest depth of the three. Among the screen cameras, depth still decides.
    a->SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{a, c, b}));
    c->SetEnabled(false);
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{a, b}));
    // a is first in the drawing order but draws into a texture, so it does not count here.
    EXPECT_EQ(Camera::main(), b); // the first screen camera
    c->SetEnabled(true);
    c->sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), c);
    // No frame runs between this and the checks: the camera must leave the order as soon as it is
    // destroyed, not when its memory is freed.
    scene.Destroy(&c->sceneObject());
    EXPECT_EQ(Camera::DrawingOrder(scene), (Order{a, b}));
    EXPECT_EQ(Camera::main(), b);
}

TEST(RenderRegistry, LightAndSettingsAreTheFirstEnabled) {
    Application app;
    Scene& scene = app.scene();
    // Without any component the two lookups differ: Find returns null, while Of still returns
    // settings, with fog off.
    EXPECT_EQ(Light::Find(scene), nullptr);
    EXPECT_FALSE(RenderSettings::Of(scene).fog);
    auto* first = scene.CreateObject("First")->AddComponent<Light>();
    auto* second = scene.CreateObject("Second")->AddComponent<Light>();
    auto* foggy = scene.CreateObject("Foggy")->AddComponent<RenderSettings>();
    foggy->fog = true;
    EXPECT_EQ(Light::Find(scene), first);
    EXPECT_TRUE(RenderSettings::Of(scene).fog);
    // The second light was there all along and takes over once the first is disabled.
    first->SetEnabled(false);
    EXPECT_EQ(Light::Find(scene), second);
    // Deactivating the object has the same effect as disabling the component: the lookup goes back
    // to fog being off.
    foggy->sceneObject().SetActive(false);
    EXPECT_FALSE(RenderSettings::Of(scene).fog);
    scene.Destroy(&second->sceneObject());
    EXPECT_EQ(Light::Find(scene), nullptr);
}

TEST(RenderRegistry, LinesJoinTheListAndLeaveWhenDestroyed) {
    Application app;
    Scene& scene = app.scene();
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -10});
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    AddDrawer(scene, "Cube");
    RenderList list;
    list.Build(scene, *camera);
    ASSERT_EQ(list.items().size(), 2u);
    // Accepts either order, since this test is about the line being in the list and not about its
    // place.
    EXPECT_TRUE(list.items()[0].renderer == line || list.items()[1].renderer == line);
    scene.Destroy(&line->sceneObject());
    // Uses the same list right after Destroy, with no frame in between. The rebuilt list must no
    // longer refer to the destroyed line.
    list.Build(scene, *camera);
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].renderer->name(), "Cube");
}

} // namespace
