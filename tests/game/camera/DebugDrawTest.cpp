// Debug drawing: lines, open and closed paths under one container, circles, dots, the line
// drawer after Destroy, and the tangent frame on a sphere.
#include "support/ExpectColor.h"
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "Presentations/Drawer.h"
#include "Presentations/LineDrawer.h"
#include "Presentations/TangentPlane.h"
#include "render/LineRenderer.h"
#include "render/MeshRenderer.h"

using namespace engine;
using game::Drawer;
using game::LineDrawer;

namespace {

// Each drawing test makes a few calls on the debug helpers and then reads the scene back: line
// ends, colours, widths, parents and positions. The path test goes through LinesOfLastContainer,
// which looks only at the last root of the scene, so it must be called right after the draw it
// checks, before another root is added. The line, dot and circle tests read the object that the
// draw call returns. The tangent test draws nothing and compares computed vectors.
class DebugDrawTest : public GameTest {
protected:
    /// The (from, to) of every line under the newest root container.
    std::vector<std::pair<Vec3, Vec3>> LinesOfLastContainer() {
        std::vector<std::pair<Vec3, Vec3>> lines;
        SceneObject* container = scene().roots().back();
        for (Transform* child : container->transform().children()) {
            auto* line = child->sceneObject().GetComponent<LineRenderer>();
            EXPECT_NE(line, nullptr);
            // EXPECT_NE lets the loop go on, so a child without a renderer must be skipped here. A
            // skipped child leaves the list short, and the caller's size check then fails.
            if (line && line->positionCount() == 2)
                lines.emplace_back(line->GetPosition(0), line->GetPosition(1));
        }
        return lines;
    }
};

TEST_F(DebugDrawTest, PathsDrawOneLinePerStepAndLoopsCloseBackToTheStart) {
    Drawer drawer;
    const std::vector<Vec2> triangle{{0, 0}, {1, 0}, {1, 1}};
    struct Case {
        const char* what;
        bool loop;
        std::vector<Vec2> path;
        std::vector<std::pair<Vec3, Vec3>> lines;
    };
    // Three points give three lines as a loop, the last from (1, 1) back to (0, 0), and two as an
    // open path. Two points still give one line when open but none as a loop.
    const Case cases[] = {
        {"loop", true, triangle, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 0, 0}}}},
        {"open path", false, triangle, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}},
        {"loop of two points", true, {{0, 0}, {1, 0}}, {}},
        {"path of two points", false, {{0, 0}, {1, 0}}, {{{0, 0, 0}, {1, 0, 0}}}},
        {"path of one point", false, {{0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that draw no line must add a container too, otherwise LinesOfLastContainer would
        // read the lines of the case before.
        size_t roots = scene().roots().size();
        if (c.loop)
            drawer.DrawLoopPath(c.path, Color::Green(), 0.1f);
        else
            drawer.DrawPath(c.path, Color::Green(), 0.1f);
        ASSERT_EQ(scene().roots().size(), roots + 1) << "one container, its lines inside";
        auto lines = LinesOfLastContainer();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            ExpectVec(lines[i].first, c.lines[i].first);
            ExpectVec(lines[i].second, c.lines[i].second);
        }
    }
}

TEST_F(DebugDrawTest, LinesAndDotsGoUnderTheDrawersParentInTheirColour) {
    SceneObject* parent = Create("Debug");
    // Moved off the origin so that world and local positions differ: a dot placed locally at (1,
    // 2, 3) would show up at (6, 2, 3).
    parent->transform().SetPosition({5, 0, 0});
    Drawer drawer(&parent->transform());
    SceneObject* line = drawer.DrawLine({0, 0, 0}, {0, 2, 0}, Color::Red(), 0.3f);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name(), "LineObj");
    EXPECT_EQ(line->transform().parent(), &parent->transform());
    auto* r = line->GetComponent<LineRenderer>();
    ExpectColor(r->startColor, Color::Red());
    ExpectColor(r->endColor, Color::Red());
    EXPECT_EQ(r->startWidth, 0.3f);
    EXPECT_EQ(r->sharedMaterial()->shader(), ShaderKind::Unlit);
    SceneObject* dot = drawer.DrawDot({1, 2, 3}, Color::Blue());
    ExpectVec(dot->transform().position(), {1, 2, 3});
    EXPECT_EQ(dot->transform().parent(), &parent->transform());
    ExpectColor(dot->GetComponent<MeshRenderer>()->material()->color(), Color::Blue());
    Step();
}

TEST_F(DebugDrawTest, CircleRunsFromForwardThroughRightInTenDegreeSteps) {
    LineDrawer drawer(0.05f, nullptr);
    SceneObject* circle = drawer.DrawCircle({0, 0, 0}, 2, Color::White());
    auto* r = circle->GetComponent<LineRenderer>();
    // 36 points of 10° stop at 350°, and the loop flag joins the last to the first. Point 9 is
    // therefore at 90°, on the right, and point 18 at 180°, behind.
    ASSERT_EQ(r->positionCount(), 36);
    EXPECT_TRUE(r->loop);
    ExpectVec(r->GetPosition(0), {0, 0, 2});
    ExpectVec(r->GetPosition(9), {2, 0, 0});
    ExpectVec(r->GetPosition(18), {0, 0, -2});
    ExpectVec(r->GetPosition(27), {-2, 0, 0});
    for (int k = 0; k < 36; ++k)
        EXPECT_NEAR(r->GetPosition(k).Magnitude(), 2.0f, 1e-4f);
    // Centred elsewhere: the same circle moved.
    drawer.DrawCircle({1, 3, 0}, 2, Color::White());
    // Read through the renderer of the first circle, so the second call must reuse that line:
    // point 9 goes from (2, 0, 0) to (3, 3, 0).
    ExpectVec(r->GetPosition(9), {3, 3, 0});
}

TEST_F(DebugDrawTest, ALineDrawerUsedAfterDestroyDrawsANewDefaultLineAtTheRoot) {
    SceneObject* parent = Create("Debug");
    LineDrawer drawer(0.5f, &parent->transform());
    SceneObject* first = drawer.DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red());
    EXPECT_EQ(first->transform().parent(), &parent->transform());
    drawer.Destroy();
    EXPECT_FALSE(drawer.lineRenderer);
    SceneObject* second = drawer.DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red());
    ASSERT_NE(second, nullptr);
    // After Destroy, first serves only as an address to compare with and is not dereferenced.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->transform().parent(), nullptr);
    // The width 0.5 and the parent given to the constructor hold only until Destroy; the new line
    // has width 0.2 and no parent.
    EXPECT_EQ(second->GetComponent<LineRenderer>()->startWidth, 0.2f);
    Step();
}

TEST_F(DebugDrawTest, TangentPlaneFrameFromItsDefaults) {
    auto* plane = AddTo<game::TangentPlane>("Tangent");
    ExpectVec(plane->o(), {0.625f, 0.625f, 0.625f});
    ExpectVec(plane->nY(), {0.57735f, 0.57735f, 0.57735f});
    ExpectVec(plane->nZ(), {0, 0, 1});
    // Perpendicular to both other axes: the cross product nY × nZ points along (1, −1, 0).
    ExpectVec(plane->nX(), Vec3{1, -1, 0}.Normalized());
    plane->transform().SetPosition({1, 0, 0});
    plane->radius = 2;
    // The offset from the object's position grows with the radius: 2 × 0.625 = 1.25 on each axis,
    // plus 1 on x from the move.
    ExpectVec(plane->o(), {2.25f, 1.25f, 1.25f});
}

} // namespace
