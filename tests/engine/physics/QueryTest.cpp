#include "engine/physics/PhysicsTestSupport.h"

#include "physics/MeshCollider.h"

#include <cmath>

using namespace engine;

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    BoxCollider* wall = Box("Wall", {0, 0, 5}, {2, 2, 1});
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, wall);
    // The wall is 1 thick and centred on z = 5, so its near face is at 5 - 0.5 = 4.5, and the
    // normal there points back at the ray. The later cast of length 4 therefore stops short of it.
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.textureCoord, Vec2(0, 0));
    // Too short, or aimed away: nothing, and the hit is cleared.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 4.0f));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));
}

TEST_F(QueryTest, RaycastHonoursTriggerSettingLayerMaskAndCodeMoves) {
    SphereCollider* zone = Sphere("Zone", {0, 0, 2}, 0.5f, true);
    BoxCollider* wall = Box("Wall", {0, 0, 5}, {2, 2, 1});
    wall->sceneObject().SetLayer(3);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, zone);
    // A mask of the wall's layer alone looks past the zone in front of it.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100.0f, 1u << 3));
    EXPECT_EQ(hit.collider, wall);
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100.0f, ~(1u << 3)));
    // Moved by code, seen by the next query without a physics step in between.
    wall->transform().SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastFindsTheRightColliderOfACompoundBody) {
    SceneObject* root = Create("Body");
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SphereCollider* near = Sphere("Near", {0, 0, 2}, 0.5f, false, root);
    SphereCollider* far = Sphere("Far", {3, 0, 2}, 0.5f, false, root);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), hit));
    // Both spheres belong to one body, so the hit has to name the child collider the ray met, not
    // just the body.
    EXPECT_EQ(hit.collider, far);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(near->attachedRigidbody(), root->GetComponent<Rigidbody>());
}

TEST_F(QueryTest, OverlapBoxFillsTheBufferUpToItsCapacity) {
    std::vector<Collider*> all;
    for (int i = 0; i < 8; ++i)
        all.push_back(Box("B" + std::to_string(i), {float(i), 0, 0}, {0.5f, 0.5f, 0.5f}));
    Box("FarAway", {0, 10, 0}, {1, 1, 1});
    Collider* buffer[16] = {};
    // The second argument is half extents: x runs from -1.5 to 8.5 and covers all eight boxes,
    // while y stops at 1, well below FarAway, which starts at 9.5.
    EXPECT_EQ(Physics::OverlapBox({3.5f, 0, 0}, {5, 1, 1}, buffer, 16), 8);
    // With room for three, the result is the number written, not the number of boxes that overlap.
    EXPECT_EQ(Physics::OverlapBox({3.5f, 0, 0}, {5, 1, 1}, buffer, 3), 3);
    EXPECT_NE(buffer[0], buffer[1]);
    // A box turned 90° about y covers x only as far as its z half extent.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.1f, 1, 1.2f}, buffer, 16, Quat::Euler(0, 90, 0)), 2);
    // Unmasked, this turned box reaches x = 1.2, touching boxes 0 and 1 (from 0.75) but not box 2
    // (from 1.75). A layer mask of 0 selects no layer, so the same box finds nothing.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {0.1f, 1, 1.2f}, buffer, 16, Quat::Euler(0, 90, 0), 0u), 0);
}

TEST_F(QueryTest, BoundsFollowPlacementAndShape) {
    SphereCollider* s = Sphere("S", {1, 2, 3}, 0.5f);
    s->SetCenter({0, 1, 0});
    s->transform().SetLocalScale({2, 1, 1});
    Bounds b = s->bounds();
    // Placement and centre add up: 2 + 1 = 3, as the y scale is 1.
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f); // radius scaled by the largest axis
    CapsuleCollider* c = Create("C")->AddComponent<CapsuleCollider>();
    // Direction 2 is the z axis, so the capsule's half length shows up in z and its radius in x.
    c->SetDirection(2);
    EXPECT_NEAR(c->bounds().extents.z, 1.0f, 1e-4f);
    EXPECT_NEAR(c->bounds().extents.x, 0.5f, 1e-4f);
    // A disabled collider reports bounds of zero size.
    s->SetEnabled(false);
    EXPECT_EQ(s->bounds().size(), Vec3::Zero());
}

TEST_F(QueryTest, RaycastOnAMeshGivesItsTextureCoordinate) {
    SceneObject* o = Create("Quad");
    o->transform().SetPosition({0, 0, 3});
    o->transform().SetLocalScale({2, 2, 1});
    auto* mc = o->AddComponent<MeshCollider>();
    mc->SetSharedMesh(Mesh::CreateQuad()); // 1 × 1 facing −z, scaled to 2 × 2
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    // A quarter of the way in from the centre on each axis of the 2 × 2 quad.
    const auto& uv = mc->sharedMesh()->uv();
    // The texture range is measured from the mesh, so the check doesn't depend on which values the
    // quad uses.
    Vec2 lo = uv[0], hi = uv[0];
    for (Vec2 t : uv) {
        lo = {std::fmin(lo.x, t.x), std::fmin(lo.y, t.y)};
        hi = {std::fmax(hi.x, t.x), std::fmax(hi.y, t.y)};
    }
    // The hit is 0.5 from the centre of a quad 2 wide, a quarter of the range. The absolute value
    // accepts either side of the middle, so a range of 0 to 1 passes with 0.25 or 0.75.
    EXPECT_NEAR(std::fabs(hit.textureCoord.x - (lo.x + hi.x) * 0.5f), 0.25f * (hi.x - lo.x), 1e-4f);
    EXPECT_NEAR(std::fabs(hit.textureCoord.y - (lo.y + hi.y) * 0.5f), 0.25f * (hi.y - lo.y), 1e-4f);
    // An empty mesh collides with nothing.
    mc->SetSharedMesh(std::make_shared<Mesh>());
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 0.5f, 0}, {0, 0, 1}), hit));
}
