// The draw list keeps only what the camera's frustum can show, and draws every object where it
// is in this frame, though world matrices are kept between builds.
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RenderList.h"

using namespace engine;

namespace {

MeshRenderer* AddCube(Scene& scene, const char* name, Vec3 at, Transform* parent = nullptr) {
    static const std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    SceneObject* o = scene.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    o->AddComponent<MeshFilter>()->SetMesh(cube);
    return o->AddComponent<MeshRenderer>();
}

Vec3 Translation(const glm::mat4& m) {
    return {m[3][0], m[3][1], m[3][2]};
}

TEST(RenderListCulling, OnlyWhatMeetsTheFrustumIsDrawn) {
    struct Case {
        const char* what;
        bool orthographic;
        Vec3 at;
        float scale;
        bool drawn;
    };
    // The camera stands at the origin looking along +z: 60° high, square, near 0.3, far 100;
    // orthographic, 5 either side.
    const Case cases[] = {
        {"straight ahead", false, {0, 0, 10}, 1, true},
        {"behind the camera", false, {0, 0, -10}, 1, false},
        {"behind, though within the frustum's cone mirrored", false, {3, 0, -10}, 1, false},
        {"far to the side", false, {40, 0, 10}, 1, false},
        {"above the view", false, {0, 30, 20}, 1, false},
        {"beyond the far plane", false, {0, 0, 103}, 1, false},
        {"centre beyond the far plane, bounds reaching into it", false, {0, 0, 101}, 4, true},
        {"centre outside the side, bounds reaching in", false, {8.5f, 0, 10}, 6, true},
        {"just inside the edge", false, {5.5f, 0, 10}, 1, true},
        {"orthographic: inside the box", true, {4, 4, 10}, 1, true},
        {"orthographic: beside the box", true, {7, 0, 10}, 1, false},
        {"orthographic: behind the camera", true, {0, 0, -5}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        Scene& scene = app.scene();
        auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->SetTargetTexture(std::make_shared<RenderTexture>(64, 64)); // a square view
        camera->farClipPlane = 100.0f;
        camera->orthographic = c.orthographic;
        MeshRenderer* cube = AddCube(scene, "Cube", c.at);
        cube->transform().SetLocalScale(Vec3::One() * c.scale);
        RenderList list;
        list.Build(scene, *camera);
        EXPECT_EQ(list.items().size(), c.drawn ? 1u : 0u);
    }
}

TEST(RenderListCulling, AMovedObjectOrParentIsDrawnWhereItIsNow) {
    Application app;
    Scene& scene = app.scene();
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -10});
    MeshRenderer* parent = AddCube(scene, "Parent", {0, 0, 0});
    MeshRenderer* child = AddCube(scene, "Child", {1, 0, 0}, &parent->transform());
    RenderList list;
    auto drawnAt = [&](const MeshRenderer* r) {
        list.Build(scene, *camera);
        for (const DrawItem& d : list.items())
            if (d.renderer == r) return Translation(d.model);
        return Vec3{-999, -999, -999};
    };
    struct Step {
        const char* what;
        std::function<void()> move;
        Vec3 parentAt, childAt;
    };
    const Step steps[] = {
        {"as placed", [] {}, {0, 0, 0}, {1, 0, 0}},
        {"nothing moved: the kept matrices", [] {}, {0, 0, 0}, {1, 0, 0}},
        {"the parent moved",
         [&] {
             parent->transform().SetPosition({0, 2, 0});
         },
         {0, 2, 0},
         {1, 2, 0}},
        {"the parent turned",
         [&] {
             parent->transform().SetEulerAngles({0, 90, 0});
         },
         {0, 2, 0},
         {0, 2, -1}},
        {"the child moved",
         [&] {
             child->transform().SetLocalPosition({0, 0, 2});
         },
         {0, 2, 0},
         {2, 2, 0}},
        {"the child taken out of the parent",
         [&] { child->transform().SetParent(nullptr, false); },
         {0, 2, 0},
         {0, 0, 2}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        Vec3 p = drawnAt(parent), c = drawnAt(child);
        EXPECT_NEAR(Vec3::Distance(p, s.parentAt), 0.0f, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(Vec3::Distance(c, s.childAt), 0.0f, 1e-4f) << c.x << " " << c.y << " " << c.z;
    }
    // An object moved out of view leaves the list, and comes back when it returns.
    child->transform().SetPosition({0, 0, -30});
    list.Build(scene, *camera);
    EXPECT_EQ(list.items().size(), 1u);
    child->transform().SetPosition({0, 0, 5});
    EXPECT_NEAR(Vec3::Distance(drawnAt(child), {0, 0, 5}), 0.0f, 1e-4f);
}

} // namespace
