// Built-in shapes and the cameras' screen mapping.
#include "support/GameTest.h"

#include "core/Screen.h"
#include "render/Camera.h"
#include "render/LineRenderer.h"
#include "render/Mesh.h"
#include "render/RenderList.h"

using namespace engine;

namespace {

// Checks geometry built in code and how cameras turn it into screen positions and draw lists. The
// first tests walk the built-in shapes triangle by triangle and give Check() broken meshes to read
// its messages. The camera test goes from a world point to the screen and back along a ray. The
// line tests build a ribbon directly, then draw a line through one RenderList that two cameras
// take turns with.
TEST(BuiltinMeshes, AreWellFormedWithFrontsFacingOutward) {
    for (const char* path : {"Builtin/Cube", "Builtin/Sphere", "Builtin/Capsule", "Builtin/Cylinder",
                             "Builtin/Quad", "Builtin/Plane"}) {
        SCOPED_TRACE(path);
        auto mesh = Resources::Load<Mesh>(path);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Check(), "");
        EXPECT_GT(mesh->triangleCount(), 0);
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size());
        EXPECT_EQ(Resources::Load<Mesh>(path), mesh); // loaded once
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            auto ia = static_cast<size_t>(t[i]), ib = static_cast<size_t>(t[i + 1]),
                 ic = static_cast<size_t>(t[i + 2]);
            // The cross product of two edges points to the side the triangle faces. For (0,0,0),
            // (0,1,0), (1,0,0) it is (0,0,-1), so that winding faces -z. A positive dot product
            // with the sum of the corner normals means winding and normals agree.
            Vec3 face = Vec3::Cross(v[ib] - v[ia], v[ic] - v[ia]);
            if (face.SqrMagnitude() < 1e-12f) continue; // collapsed at a pole
            if (Vec3::Dot(face, n[ia] + n[ib] + n[ic]) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
        for (const Vec3& normal : n)
            EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-4f);
    }
    EXPECT_EQ(Resources::Load<Mesh>("Builtin/Quad")->normals()[0], Vec3::Back());
    Bounds capsule = Resources::Load<Mesh>("Builtin/Capsule")->bounds();
    EXPECT_NEAR(capsule.size().y, 2.0f, 1e-4f);
    EXPECT_NEAR(capsule.size().x, 1.0f, 1e-4f);
}

TEST(MeshCheck, NamesWhatDisagrees) {
    Mesh m;
    // Three vertices allow indices 0 to 2, so the entry at position 2, which is 3, is the wrong
    // one. Each later step mends the previous mistake and makes a new one, so the message that
    // follows belongs to that step alone.
    m.Set({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {}, {}, {0, 1, 3});
    EXPECT_EQ(m.Check(), "triangle index 2 is 3, outside 0..2");
    m.SetTriangles({0, 1});
    EXPECT_EQ(m.Check(), "has 2 triangle indices, not a multiple of 3");
    m.SetTriangles({0, 1, 2});
    m.SetUV({{0, 0}});
    EXPECT_EQ(m.Check(), "has 1 texture coordinates for 3 vertices");
}

class CameraTest : public GameTest {};

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    // Fixes the centre at (400, 300) for the checks below. The size is static and would outlast
    // this test, so it is set again at the end.
    Screen::SetSize(800, 600);
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        auto* cam = AddTo<Camera>("Cam");
        cam->orthographic = ortho;
        cam->transform().SetPosition({1, 2, -10});
        cam->transform().SetEulerAngles({10, 20, 0});
        Vec3 world{3, 1, 5};
        Vec3 screen = cam->WorldToScreenPoint(world);
        Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
        // Only x and y of the screen point go into the ray, so its depth is lost. The dot product
        // gives the distance along the ray to the point nearest to world, and what remains between
        // the two is how far the ray misses.
        Vec3 along = ray.GetPoint(Vec3::Dot(world - ray.origin, ray.direction));
        EXPECT_LT(Vec3::Distance(along, world), 1e-3f);
        EXPECT_GT(screen.z, 0.0f);

        Ray centre = cam->ScreenPointToRay({400, 300});
        EXPECT_LT(Vec3::Distance(centre.direction, cam->transform().forward()), 1e-4f);
        scene().Destroy(&cam->sceneObject());
    }
    // A point right of the camera lands right of the centre; above it, above.
    auto* cam = AddTo<Camera>("Plain");
    // The new camera is left at the origin looking along +z, so the point's z of 5 is also its
    // depth.
    Vec3 p = cam->WorldToScreenPoint({1, 1, 5});
    EXPECT_GT(p.x, 400.0f);
    EXPECT_GT(p.y, 300.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    Screen::SetSize(1080, 1920);
}

TEST(LineRendererMesh, RibbonFollowsThePointsWithGradedWidthAndColour) {
    Application app;
    auto* line = app.scene().CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    line->SetColors(Color::Red(), Color::Blue());
    Mesh mesh;
    // Each point of the line gives two vertices, one on either side, so three points make 6. The
    // two segments between them take two triangles each, which makes 4.
    line->BuildMesh({1, 0, -10}, mesh); // seen from the front: the ribbon spans y
    ASSERT_EQ(mesh.vertexCount(), 6);
    EXPECT_EQ(mesh.triangleCount(), 4);
    EXPECT_NEAR(Vec3::Distance(mesh.vertices()[0], mesh.vertices()[1]), 0.2f, 1e-5f);
    EXPECT_NEAR(Vec3::Distance(mesh.vertices()[4], mesh.vertices()[5]), 0.4f, 1e-5f);
    // Half of the start width of 0.2 lies on each side of the line.
    EXPECT_NEAR(std::fabs(mesh.vertices()[0].y), 0.1f, 1e-5f);
    EXPECT_EQ(mesh.colors().front(), Color::Red());
    EXPECT_EQ(mesh.colors().back(), Color::Blue());

    line->loop = true;
    line->BuildMesh({1, 0, -10}, mesh);
    EXPECT_EQ(mesh.vertexCount(), 8); // back to the first point
    // A single point has no segment to draw, even with loop still on. The mesh holds 8 vertices
    // from the build before, so BuildMesh has to empty it and not just return.
    line->SetPositions({{0, 0, 0}});
    line->BuildMesh({1, 0, -10}, mesh);
    EXPECT_EQ(mesh.vertexCount(), 0);
}

TEST(RenderListLines, KeepTheirMeshWhileAnotherCameraDoesNotDrawThem) {
    Application app;
    Scene& scene = app.scene();
    scene.CreateObject("Line")->AddComponent<LineRenderer>()->SetPositions({{0, 0, 0}, {1, 0, 0}});
    auto* seeing = scene.CreateObject("Seeing")->AddComponent<Camera>();
    seeing->transform().SetPosition({0, 0, -10});
    auto* blind = scene.CreateObject("Blind")->AddComponent<Camera>();
    // A mask of 0 selects no layer, so this camera draws nothing.
    blind->cullingMask = 0;
    RenderList list; // one list for both cameras, as a device keeps it
    list.Build(scene, *seeing);
    ASSERT_EQ(list.items().size(), 1u);
    // The uid tells whether the mesh is still the same one. The build for the blind camera in
    // between leaves the line out of the items, yet the list must keep the line's mesh for the
    // third build.
    uint64_t uid = list.items()[0].mesh->uid();
    list.Build(scene, *blind);
    EXPECT_TRUE(list.items().empty());
    list.Build(scene, *seeing);
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].mesh->uid(), uid); // the same mesh, not a new one to upload
}

} // namespace
