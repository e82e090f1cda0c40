/*
 * Checks overlap queries that return at most a fixed number of colliders. Box places colliders,
 * and the queries follow without a physics step, so they must see the transforms as they are now.
 * The tests cover the cap, the forms that take a collider's world bounds, and the typed form that
 * queries anew on each iteration.
 */
#include "support/GameTest.h"

#include "Utils/PhysicsUtil.h"
#include "game/PlayerView.h"
#include "physics/Physics.h"

using namespace engine;
using game::PhysicsUtil;

class PhysicsUtilOverlapTest : public GameTest {
protected:
    BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size) {
        SceneObject* o = Create(name);
        o->transform().SetPosition(at);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
};

TEST_F(PhysicsUtilOverlapTest, ABoxOverlappingEightCollidersReturnsFive) {
    for (int i = 0; i < 8; ++i)
        Box("B" + std::to_string(i), {float(i), 0, 0}, {0.5f, 0.5f, 0.5f});
    // The query spans x from -1.5 to 8.5 and touches all eight boxes. Which five come back is left
    // open; they only have to be distinct.
    auto hits = PhysicsUtil::OverlapBox(Vec3(3.5f, 0, 0), Vec3(5, 1, 1));
    ASSERT_EQ(hits.size(), size_t(PhysicsUtil::BufferSize));
    for (size_t i = 0; i < hits.size(); ++i)
        for (size_t j = i + 1; j < hits.size(); ++j)
            EXPECT_NE(hits[i], hits[j]);
    EXPECT_EQ(PhysicsUtil::OverlapBox(Bounds({3.5f, 0, 0}, {10, 2, 2})).size(), 5u);
    EXPECT_TRUE(PhysicsUtil::OverlapBox(Vec3(0, 9, 0), Vec3(1, 1, 1)).empty());
}

TEST_F(PhysicsUtilOverlapTest, ColliderFormsUseItsWorldBoundsAndTriggerSetting) {
    BoxCollider* probe = Box("Probe", {0, 0, 0}, {2, 2, 2});
    probe->transform().SetRotation(Quat::Euler(0, 45, 0)); // its bounds grow to ~2.83 wide
    BoxCollider* corner = Box("Corner", {1.3f, 0, 1.3f}, {0.2f, 0.2f, 0.2f});
    corner->SetIsTrigger(true);
    // The turned probe's bounds reach 1.41 along x and z, and the corner box begins at 1.2 on
    // both. The probe itself covers only |x| + |z| up to 1.41, far short of the corner's 2.4.
    auto hits = PhysicsUtil::OverlapBox(*probe);
    EXPECT_EQ(hits.size(), 2u); // itself and the corner, reached only by the bounds
    // This setting is global, so it is switched back on before the last query.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(PhysicsUtil::OverlapBox(*probe), std::vector<Collider*>{probe});
    // The rotation turns the bounds box: 45° about y brings the corner out of reach.
    Physics::SetQueriesHitTriggers(true);
    // Turned by 45°, the bounds box covers |x| + |z| up to 2.0, still short of 2.4, which leaves
    // the probe alone.
    EXPECT_EQ(PhysicsUtil::OverlapBox(*probe, Quat::Euler(0, 45, 0)).size(), 1u);
}

TEST_F(PhysicsUtilOverlapTest, TypedFormIsLazyAndFiltersByComponent) {
    BoxCollider* probe = Box("Probe", {0, 0, 0}, {4, 4, 4});
    Box("Plain", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
    // Nothing is queried yet. The probe and the plain box lie in range too, but have no PlayerView
    // and are filtered out.
    auto seq = PhysicsUtil::OverlapBox<game::PlayerView>(*probe);
    BoxCollider* ball = Box("Ball", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}); // added after the call
    auto* view = ball->sceneObject().AddComponent<game::PlayerView>();
    EXPECT_EQ(seq.ToVector(), std::vector<game::PlayerView*>{view});
    scene().Destroy(&ball->sceneObject());
    EXPECT_TRUE(seq.ToVector().empty()); // each iteration queries again
    scene().Destroy(&probe->sceneObject());
    // The sequence outlives the collider it was made from, so iterating it after that collider's
    // destruction must yield nothing.
    EXPECT_TRUE(seq.ToVector().empty());
}
