// Meshes drawn small are drawn coarser: the level of detail follows a sphere's size on the
// camera's target, the round built-ins carry coarser variants of the same closed shape and
// bounds, and the render list draws a loose renderer and a whole rig at the level of its size.
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

#include "animation/Animator.h"
#include "core/Screen.h"
#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshLod.h"
#include "render/MeshRenderer.h"
#include "render/RenderList.h"
#include "render/RenderTexture.h"

#include <cmath>
#include <map>
#include <tuple>

using namespace engine;

namespace {

TEST(MeshLod, PicksTheLevelByTheSpheresRadiusInPixelsOnTheTarget) {
    Application app;
    Screen::SetSize(1080, 1920);
    // 60° vertically onto 1920 rows: a unit one unit ahead spans 1920 / 2 / tan 30° = 1662.8 px.
    struct Case {
        const char* what;
        float z, radius;
        int level;
        int targetHeight = 0; // 0: the screen
        int renderHeight = 1920;
        bool orthographic = false;
    };
    const Case cases[] = {
        {"near", 5.0f, 0.5f, 0},
        {"just larger than level 1's size (14.5 px)", 57.34f, 0.5f, 0},
        {"just smaller than level 1's size (13.5 px)", 61.59f, 0.5f, 1},
        {"between (10 px)", 83.14f, 0.5f, 1},
        {"just larger than level 2's size (7 px)", 118.77f, 0.5f, 1},
        {"just smaller than level 2's size (6 px)", 138.57f, 0.5f, 2},
        {"far (2 px)", 415.7f, 0.5f, 2},
        {"large and far (70 px)", 415.7f, 17.5f, 0},
        {"behind the eye", -3.0f, 0.5f, 0},
        {"near, on a target 32 px high (2.8 px)", 5.0f, 0.5f, 2, 32},
        {"near, on a target 128 px high (11 px)", 5.0f, 0.5f, 1, 128},
        {"rendered at a quarter of the screen's height (10.4 px)", 20.0f, 0.5f, 1, 0, 480},
        {"orthographic, 5 units half high: near (9.6 px)", 2.0f, 0.05f, 1, 0, 1920, true},
        {"orthographic, 5 units half high: far (9.6 px)", 200.0f, 0.05f, 1, 0, 1920, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& scene = app.scene();
        Camera* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->farClipPlane = 1000.0f;
        camera->orthographic = c.orthographic;
        if (c.targetHeight > 0) {
            auto target = std::make_shared<RenderTexture>(c.targetHeight, c.targetHeight);
            target->Create();
            camera->SetTargetTexture(target);
        }
        Screen::SetRenderResolution(1080 * c.renderHeight / 1920, c.renderHeight);
        const Vec3 center{0.3f, -0.2f, c.z};
        const MeshLod lod = MeshLod::Of(*camera);
        EXPECT_EQ(lod.Level(center, c.radius), c.level);
        if (c.z > 0.0f) {
            // The same size as the camera's own mapping gives to the top of the sphere.
            const float top = camera->WorldToScreenPoint(center + Vec3::Up() * c.radius).y,
                        middle = camera->WorldToScreenPoint(center).y;
            const float rendered = c.targetHeight > 0 ? 1.0f : static_cast<float>(c.renderHeight) / 1920.0f;
            EXPECT_NEAR(lod.PixelRadius(center, c.radius), (top - middle) * rendered, 0.01f * (top - middle));
        }
        scene.Destroy(&camera->sceneObject());
    }
    EXPECT_EQ(MeshLod().Level({0, 0, 100}, 0.01f), 0) << "a view made for nothing draws in full";
}

/// Positions welded to a grid finer than any step of the shapes.
std::tuple<long, long, long> MeshLodWeld(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

/// Volume enclosed (positive when the fronts face outward), or NaN when the surface is open or
/// wound inconsistently: every edge of a triangle with area must be met once each way.
float MeshLodClosedVolume(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    double volume = 0.0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        const auto wa = MeshLodWeld(a), wb = MeshLodWeld(b), wc = MeshLodWeld(c);
        if (wa == wb || wb == wc || wc == wa) continue;
        for (auto e : {std::make_pair(wa, wb), std::make_pair(wb, wc), std::make_pair(wc, wa)})
            ++edges[e];
        // Fronts wind clockwise: the outward normal is Cross(b − a, c − a).
        volume += Vec3::Dot(a, Vec3::Cross(b - a, c - a)) / 6.0;
    }
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return NAN;
    }
    return static_cast<float>(volume);
}

TEST(MeshLod, RoundBuiltinsHaveCoarserClosedVariantsOfTheSameBounds) {
    Application app;
    for (const char* path : {"Builtin/Sphere", "Builtin/Capsule", "Builtin/Cylinder"}) {
        SCOPED_TRACE(path);
        auto full = Resources::Load<Mesh>(path);
        ASSERT_EQ(full->variantCount(), static_cast<size_t>(MeshLod::Levels - 1));
        EXPECT_NEAR(full->roundRadius(), full->bounds().extents.x, 1e-5f) << "the radius the round turns at";
        const float fullVolume = MeshLodClosedVolume(*full);
        EXPECT_GT(fullVolume, 0.0f);
        int triangles = full->triangleCount() + 1;
        for (int level = 0; level < MeshLod::Levels; ++level) {
            SCOPED_TRACE(level);
            const Mesh& m = *full->Variant(level);
            EXPECT_EQ(m.Check(), "");
            EXPECT_EQ(m.normals().size(), m.vertices().size());
            EXPECT_EQ(m.uv().size(), m.vertices().size());
            EXPECT_LT(m.triangleCount(), triangles) << "coarser than the level before";
            triangles = m.triangleCount();
            EXPECT_LT((m.bounds().center - full->bounds().center).Magnitude(), 1e-5f);
            EXPECT_LT((m.bounds().extents - full->bounds().extents).Magnitude(), 1e-5f);
            // Closed, facing out, and the same shape: an inscribed one, not much smaller.
            const float volume = MeshLodClosedVolume(m);
            EXPECT_LE(volume, fullVolume * 1.0001f);
            EXPECT_GT(volume, fullVolume * 0.75f);
            for (size_t i = 0; i < m.vertices().size(); ++i)
                ASSERT_GT(Vec3::Dot(m.normals()[i], m.vertices()[i] - m.bounds().center), 0.0f)
                    << "vertex " << i << "'s normal faces in";
        }
        EXPECT_EQ(full->Variant(MeshLod::Levels + 3), full->Variant(MeshLod::Levels - 1));
    }
    for (const char* path : {"Builtin/Cube", "Builtin/Quad", "Builtin/Plane"}) {
        auto flat = Resources::Load<Mesh>(path);
        EXPECT_EQ(flat->Variant(2), flat.get()) << path << " has nothing to gain";
    }
}

TEST(MeshLod, AMeshChangedAfterwardsDropsItsVariants) {
    auto m = Mesh::CreateSphere();
    m->SetVariants({Mesh::CreateSphere(12, 6), Mesh::CreateSphere(8, 4)}, 0.5f);
    ASSERT_NE(m->Variant(1), m.get());
    m->SetVertices(std::vector<Vec3>(m->vertices().size(), Vec3::One()));
    EXPECT_EQ(m->Variant(1), m.get()) << "a variant of the old shape would be drawn";
}

Camera* MeshLodCamera(Scene& scene) {
    Screen::SetSize(1080, 1920);
    Camera* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->farClipPlane = 1000.0f;
    return camera;
}

TEST(MeshLod, ALooseRendererIsDrawnAtTheLevelOfItsSize) {
    Application app;
    Scene& scene = app.scene();
    MeshLodCamera(scene);
    auto sphere = Resources::Load<Mesh>("Builtin/Sphere");
    SceneObject* ball = scene.CreateObject("Ball");
    ball->AddComponent<MeshFilter>()->SetMesh(sphere);
    ball->AddComponent<MeshRenderer>();
    // The sphere's round is 0.5 in radius: 831 px one unit ahead.
    const struct {
        float z, scale;
        int level;
    } cases[] = {{20, 1, 0}, {80, 1, 1}, {300, 1, 2}, {300, 10, 0}, {20, 0.2f, 1}};
    RenderList list;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.z << ", scaled " << c.scale);
        ball->transform().SetPosition({0, 0, c.z});
        ball->transform().SetLocalScale(Vec3::One() * c.scale);
        list.Build(scene, *Camera::main());
        ASSERT_EQ(list.items().size(), 1u);
        EXPECT_EQ(list.items()[0].mesh, sphere->Variant(c.level));
    }
}

/// A person of built-in shapes below an animator: a sphere head, capsule limbs, a cube body.
struct MeshLodPerson {
    SceneObject* root = nullptr;
    std::vector<MeshRenderer*> parts;

    explicit MeshLodPerson(Scene& scene) {
        root = scene.CreateObject("Person");
        root->AddComponent<Animator>();
        auto part = [&](const char* name, const char* mesh, Vec3 at, Vec3 scale) {
            SceneObject* o = scene.CreateObject(name, &root->transform());
            o->transform().SetLocalPosition(at);
            o->transform().SetLocalScale(scale);
            o->AddComponent<MeshFilter>()->SetMesh(Resources::Load<Mesh>(mesh));
            parts.push_back(o->AddComponent<MeshRenderer>());
        };
        part("Body", "Builtin/Cube", {0, 1.2f, 0}, {0.36f, 0.5f, 0.2f});
        part("Head", "Builtin/Sphere", {0, 1.7f, 0}, {0.22f, 0.25f, 0.22f});
        part("Arm", "Builtin/Capsule", {0.25f, 1.2f, 0}, {0.09f, 0.15f, 0.09f});
        part("Leg", "Builtin/Capsule", {0.1f, 0.5f, 0}, {0.13f, 0.22f, 0.13f});
    }
};

TEST(MeshLod, ARigSwitchesAsOneByItsLargestRoundPartAndAllocatesNothingAtItsSteps) {
    Application app;
    Scene& scene = app.scene();
    MeshLodCamera(scene);
    MeshLodPerson person(scene);
    RenderList list;
    // The levels (one bit each) the round parts were drawn at, the person walked to `z`; set
    // in bit 31 when a part was not drawn or drew another mesh than its own or a variant.
    auto levelsAt = [&](float z) {
        person.root->transform().SetPosition({0, -1, z});
        list.Build(scene, *Camera::main());
        unsigned levels = 0;
        size_t drawn = 0;
        for (const DrawItem& d : list.items())
            for (const MeshRenderer* part : person.parts)
                if (d.renderer == part) {
                    ++drawn;
                    int level = 0;
                    while (level < MeshLod::Levels && part->mesh()->Variant(level) != d.mesh)
                        ++level;
                    if (level == MeshLod::Levels) levels |= 1u << 31;
                    if (part->mesh()->variantCount() > 0) levels |= 1u << level;
                }
        if (drawn != person.parts.size()) levels |= 1u << 31;
        return levels;
    };
    unsigned last = 1, seen = 0;
    for (float z = 4.0f; z < 400.0f; z *= 1.02f) {
        const unsigned levels = levelsAt(z);
        ASSERT_TRUE(levels == 1 || levels == 2 || levels == 4) << "levels " << levels << " at " << z;
        EXPECT_GE(levels, last) << "more detail farther away, at " << z;
        last = levels;
        seen |= levels;
    }
    EXPECT_EQ(seen, 7u);
    // The head is the largest round part, 0.5 × 0.25 = 0.125 in radius (the leg's is 0.11):
    // level 2 below 6.5 px.
    EXPECT_EQ(levelsAt(0.125f * 1662.8f / 7.0f), 2u);
    EXPECT_EQ(levelsAt(0.125f * 1662.8f / 6.0f), 4u);
    // Back and forth over every switch again, from kept buffers.
    support::CountAllocations count;
    unsigned all = 0;
    for (float z = 400.0f; z > 4.0f; z /= 1.1f)
        all |= levelsAt(z);
    for (float z = 4.0f; z < 400.0f; z *= 1.1f)
        all |= levelsAt(z);
    EXPECT_EQ(count.count(), 0u);
    EXPECT_EQ(all, 7u);
}

} // namespace
