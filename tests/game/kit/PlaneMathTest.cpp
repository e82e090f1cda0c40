#include "Extensions/ColorExtensions.h"
#include "Extensions/VectorExtensions.h"
#include "Utils/MathUtil.h"
#include "Utils/PhysicsUtil.h"
#include "physics/Physics.h"
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

const MPlane Water({0.0f, -8.0f, 0.0f}, {0.0f, 1.0f, 0.0f});

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Its own run's context keeps the changed gravity from other tests.
class BuoyancyTest : public GameTest {
protected:
    BuoyancyTest() { Physics::SetGravity({0.0f, -10.0f, 0.0f}); }
};

} // namespace

TEST(PlaneMathTest, UnderPlaneWithThickness) {
    const struct {
        float y;
        bool under;
    } cases[] = {{-8.5f, true},  {-20.0f, true},  {-8.0f, true},
                 {-7.55f, true}, {-7.45f, false}, {-7.4f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(PhysicsUtil::IsUnderPlane(Water, {3.0f, c.y, 4.0f}, 0.5f), c.under);
        // On the normal line through the plane's point the answer is the same.
        EXPECT_EQ(PhysicsUtil::IsUnderPlane(Water, {0.0f, c.y, 0.0f}, 0.5f), c.under);
    }
}

TEST(PlaneMathTest, OrthogonalVectorPointsToTheFoot) {
    ExpectVec(MathUtil::CalcOrthogonalToPlaneVector({3.0f, -8.5f, 4.0f}, Water), {0.0f, 0.5f, 0.0f}, 1e-5f);
    ExpectVec(MathUtil::CalcOrthogonalToPlaneVector({3.0f, -6.0f, 4.0f}, Water), {0.0f, -2.0f, 0.0f}, 1e-5f);
    // A point straight above or below onPoint: the foot is onPoint itself, no NaN.
    ExpectVec(MathUtil::CalcOrthogonalToPlaneVector({0.0f, -8.5f, 0.0f}, Water), {0.0f, 0.5f, 0.0f}, 1e-6f);
    ExpectVec(MathUtil::CalcOrthogonalToPlaneVector({0.0f, -8.0f, 0.0f}, Water), {0.0f, 0.0f, 0.0f}, 1e-6f);
    // A tilted, non-unit normal.
    const MPlane tilted({1.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f});
    Vec3 p{3.0f, 4.0f, 5.0f};
    Vec3 foot = p + MathUtil::CalcOrthogonalToPlaneVector(p, tilted);
    EXPECT_NEAR(Vec3::Dot(foot - tilted.onPoint(), tilted.normal()), 0.0f, 1e-4f);
}

TEST_F(BuoyancyTest, ForceAtDepths) {
    const struct {
        float y;
        float force;
        float tolerance;
    } cases[] = {
        {-8.0f, 0.0f, 1e-4f},    {-8.25f, 81.14f, 0.01f}, {-7.75f, 81.14f, 0.01f},
        {-8.5f, 611.66f, 0.01f}, {-7.4f, 0.0f, 1e-4f},    {-9.3f, -1729.5f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        ExpectVec(PhysicsUtil::CalcBuoyancy(Water, {3.0f, c.y, 4.0f}, 0.5f, -10.0f, 1.0f),
                  {0.0f, c.force, 0.0f}, c.tolerance);
        // The ball straight above the plane's point feels the same force.
        ExpectVec(PhysicsUtil::CalcBuoyancy(Water, {0.0f, c.y, 0.0f}, 0.5f, -10.0f, 1.0f),
                  {0.0f, c.force, 0.0f}, c.tolerance);
    }
}

TEST_F(BuoyancyTest, RadiusBelowHalfStaysFinite) {
    for (float y : {-8.2f, -8.6f, -9.5f}) {
        Vec3 f = PhysicsUtil::CalcBuoyancy(Water, {3.0f, y, 4.0f}, 0.3f, -10.0f, 1.0f);
        EXPECT_TRUE(Finite(f)) << y;
        // The cap's base radius counts as zero, as for the radius the ball uses.
        ExpectVec(f, PhysicsUtil::CalcBuoyancy(Water, {3.0f, y, 4.0f}, 0.5f, -10.0f, 1.0f), 1e-3f);
    }
}

TEST(PlaneMathTest, LinePlaneIntersection) {
    const MPlane ground({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ExpectVec(MathUtil::CalcIntersectOnPlane({0.0f, 10.0f, -10.0f}, {0.0f, -1.0f, 1.0f}, ground), {0, 0, 0},
              1e-5f);
    // Behind the start: the whole line is intersected.
    ExpectVec(MathUtil::CalcIntersectOnPlane({0.0f, 10.0f, -10.0f}, {0.0f, 1.0f, -1.0f}, ground), {0, 0, 0},
              1e-5f);
    // Parallel to the plane: no intersection; the answer is the start's foot on the plane.
    Vec3 parallel = MathUtil::CalcIntersectOnPlane({2.0f, 10.0f, -10.0f}, {1.0f, 0.0f, 1.0f}, ground);
    EXPECT_TRUE(Finite(parallel));
    ExpectVec(parallel, {2.0f, 0.0f, -10.0f}, 1e-5f);
}

TEST(PlaneMathTest, ProjectionOntoAxis) {
    ExpectVec(MathUtil::CalcOrthographicProjectionVector({3.0f, 4.0f, 5.0f}, {0.0f, 2.0f, 0.0f}), {0, 4, 0},
              1e-5f);
    ExpectVec(MathUtil::CalcOrthographicProjectionVector({3.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f}), {0, 0, 0},
              0.0f);
}

TEST(PlaneMathTest, TriangleArea) {
    EXPECT_NEAR(MathUtil::CalcTriangle2DArea({0, 0}, {4, 0}, {0, 3}), 6.0f, 1e-5f);
    EXPECT_EQ(MathUtil::CalcTriangle2DArea({0, 0}, {1, 1}, {3, 3}), 0.0f);
    EXPECT_EQ(MathUtil::CalcTriangle2DArea({0.1f, 0.7f}, {0.3f, 2.1f}, {0.7f, 4.9f}),
              0.0f); // no NaN from rounding
}

TEST(ValueExtensionsTest, ComponentWiseCopies) {
    EXPECT_EQ(ApplyRGB(Color(1, 1, 1, 0.5f), Color(0, 0, 1, 1)), Color(0, 0, 1, 0.5f));
    Vec3 v{1, 2, 3};
    EXPECT_EQ(SetXZ(v, {4, 5, 6}), Vec3(4, 2, 6));
    EXPECT_EQ(SetY(AddX(v, 1), 0), Vec3(2, 0, 3));
    EXPECT_EQ(Mull(v, 2, 3, 4), Vec3(2, 6, 12));
    EXPECT_EQ(Mull(v, Vec3(0, 1, -1)), Vec3(0, 2, -3));
    EXPECT_EQ(AddY(Vec2(1, 1), 2), Vec2(1, 3));
    EXPECT_EQ(v, Vec3(1, 2, 3));
}
