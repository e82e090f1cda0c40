// The ball's paint: brush placement, stamps kept one frame after they are drawn, the one-stamp
// brush within a frame, clearing, and where a hit lands on the ball's mesh.
#include "game/ball/BallFixture.h"
#include "support/ExpectColor.h"
#include "support/ExpectVec.h"

#include "physics/SphereCollider.h"
#include "render/Camera.h"
#include "render/MeshFilter.h"

using namespace engine;

namespace {

bool AllWhite(const Texture& t) {
    for (const Color& c : t.GetPixels())
        if (c.r < 0.99f || c.g < 0.99f || c.b < 0.99f || c.a < 0.99f) return false;
    return true;
}

} // namespace

TEST_F(BallTest, InitShowsWhitePaintOnTheBallWithTheBrushHidden) {
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(log.entries().empty()) << log.Messages()[0];
    ASSERT_TRUE(paint().initialized());
    EXPECT_TRUE(AllWhite(*paint().renderTexture()));
    EXPECT_TRUE(AllWhite(*paint().mainTexture()));
    EXPECT_FALSE(paint().brushShown());
    EXPECT_EQ(ball->material()->mainTexture(), paint().renderTexture());
    Step(2);
    EXPECT_TRUE(AllWhite(*paint().renderTexture())) << "the rig renders white paint with no brush";
}

TEST_F(BallTest, BrushOffsetCentresTheBrushOnTheTextureCoordinate) {
    ASSERT_NE(ball, nullptr);
    struct Case {
        Vec2 uv, offset;
    };
    for (Case c :
         {Case{{0.5f, 0.5f}, {0, 0}}, Case{{0.25f, 0.75f}, {0.25f, -0.25f}}, Case{{1, 0}, {-0.5f, 0.5f}}}) {
        paint().Draw(c.uv, Color::Red(), 0.5f);
        Vec2 o = paint().subMaterial()->mainTextureOffset();
        EXPECT_NEAR(o.x, c.offset.x, 1e-6f);
        EXPECT_NEAR(o.y, c.offset.y, 1e-6f);
    }
    EXPECT_EQ(paint().subMaterial()->GetFloat(game::PaintMixer::TagScale), 0.5f);
    ExpectColor(paint().subMaterial()->GetColor(game::PaintMixer::TagColor), Color::Red());
    EXPECT_TRUE(paint().brushShown());
}

TEST_F(BallTest, StampsInSuccessiveFramesAreAllKept) {
    ASSERT_NE(ball, nullptr);
    const Vec2 a{0.3f, 0.3f}, b{0.7f, 0.6f};
    InFrame([&] { paint().Draw(a, Color::Red(), 0.5f); });
    ExpectColor(PaintAt(a), Color::White()); // kept one frame after it is drawn
    InFrame([&] { paint().Draw(b, Color::Blue(), 0.5f); });
    ExpectColor(PaintAt(a), Color::Red(), 0.02f);
    Step();
    ExpectColor(PaintAt(a), Color::Red(), 0.02f);
    ExpectColor(PaintAt(b), Color::Blue(), 0.02f);
    ExpectColor(PaintAt({0.5f, 0.95f}), Color::White(), 0.02f);
}

TEST_F(BallTest, OfTwoStampsInOneFrameOnlyTheLastReachesThePaint) {
    ASSERT_NE(ball, nullptr);
    const Vec2 a{0.3f, 0.3f}, b{0.7f, 0.6f};
    InFrame([&] {
        paint().Draw(a, Color::Red(), 0.5f);
        paint().Draw(b, Color::Blue(), 0.5f);
    });
    Step();
    ExpectColor(PaintAt(a), Color::White(), 0.02f);
    ExpectColor(PaintAt(b), Color::Blue(), 0.02f);
}

TEST_F(BallTest, ClearingAndDrawingInOneFrameGoInOrder) {
    ASSERT_NE(ball, nullptr);
    const Vec2 a{0.3f, 0.3f}, b{0.7f, 0.6f};
    InFrame([&] { paint().Draw(a, Color::Green(), 0.5f); });
    Step();
    ASSERT_FALSE(AllWhite(*paint().mainTexture()));

    // A Draw then a Clear: the capture copies the white image drawn after the Clear.
    InFrame([&] {
        paint().Draw(b, Color::Red(), 0.5f);
        ball->ResetDraw();
        EXPECT_FALSE(paint().brushShown());
    });
    Step();
    EXPECT_TRUE(AllWhite(*paint().mainTexture()));
    EXPECT_TRUE(AllWhite(*paint().renderTexture()));

    // A Clear then a Draw: white paint with that one stamp.
    InFrame([&] { paint().Draw(a, Color::Green(), 0.5f); });
    Step();
    InFrame([&] {
        paint().Clear();
        paint().Draw(b, Color::Blue(), 0.5f);
        EXPECT_TRUE(paint().brushShown());
    });
    Step();
    ExpectColor(PaintAt(a), Color::White(), 0.02f);
    ExpectColor(PaintAt(b), Color::Blue(), 0.02f);
}

TEST_F(BallTest, AHitPaintsTheSideOfTheBallFacingAwayFromIt) {
    ASSERT_NE(ball, nullptr);
    const Mesh& mesh = *ball->GetComponent<MeshFilter>()->mesh();
    Step(1, 0.02f);
    ball->transform().SetEulerAngles({0, 90, 0}); // the mesh turned: the search turns with it
    struct Case {
        const char* what;
        Vec3 hit;  // relative to the centre
        Vec3 side; // where the paint should land, relative to the centre
    };
    const Case cases[] = {
        {"struck from the right", {0.5f, 0, 0}, {-0.5f, 0, 0}},
        {"struck from the front", {0, 0, 0.5f}, {0, 0, -0.5f}},
        {"struck from a bounds corner", {0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}},
        // No side to face away from: the back, as for a person met head-on.
        {"struck at the centre", {0, 0, 0}, {0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InFrame([&] {
            ball->ResetDraw();
            ball->Draw(Color::Red(), ball->transform().position() + c.hit);
        });
        Step();
        int painted = game::PlayerView::NearestVertex(mesh, ball->transform().rotation(), c.side);
        int opposite = game::PlayerView::NearestVertex(mesh, ball->transform().rotation(), c.side * -1.0f);
        ExpectColor(PaintAt(mesh.uv()[static_cast<size_t>(painted)]), Color::Red(), 0.02f);
        ExpectColor(PaintAt(mesh.uv()[static_cast<size_t>(opposite)]), Color::White(), 0.02f);
        EXPECT_TRUE(ball->drawn());
    }
    EXPECT_TRUE(log.entries().empty()) << log.Messages()[0];
}

TEST_F(BallTest, ARayMeetingNothingStampsTheTextureOrigin) {
    ASSERT_NE(ball, nullptr);
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Step(1, 0.02f);
    InFrame([&] { ball->Draw(Color::Blue(), ball->transform().position() + Vec3{0.5f, 0, 0}); });
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Raycast失敗");
    EXPECT_TRUE(ball->drawn());
    Step();
    ExpectColor(PaintAt({0, 0}), Color::Blue(), 0.02f);
    ExpectColor(PaintAt({0.5f, 0.5f}), Color::White(), 0.02f);
}

TEST(PlayerViewSearch, NearestVertexLooksAtEverySecondVertexAndKeepsTheEarlierOnTies) {
    Mesh mesh;
    // Indices: 0 and 2 tie for (0, 0, 1); 1 is nearest but odd; 4 lies at +x, 6 at −y.
    mesh.SetVertices({{0, 0.1f, 1}, {0, 0, 1}, {0, -0.1f, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 0}});
    struct Case {
        Quat rotation;
        Vec3 target;
        int index;
    };
    const Case cases[] = {
        {Quat::Identity(), {0, 0, 1}, 0},
        {Quat::Identity(), {1, 0, 0}, 4},
        {Quat::Euler(0, 0, 90), {0, 1, 0}, 4}, // +x turned onto +y
        {Quat::Identity(), {0, -1, 0}, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::PlayerView::NearestVertex(mesh, c.rotation, c.target), c.index);
    EXPECT_EQ(game::PlayerView::NearestVertex(Mesh(), Quat::Identity(), {0, 0, 1}), -1);
}

TEST_F(BallTest, TheCaptureCameraRestsBetweenStampsShowingTheSamePaint) {
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(paint().capturing());
    const Vec2 a{0.4f, 0.5f};
    InFrame([&] { paint().Draw(a, Color::Red(), 0.6f); });
    EXPECT_TRUE(paint().capturing());
    Step(3);
    EXPECT_FALSE(paint().capturing());
    // What the ball shows is what a rig drawing every frame would show: the brush over its copy.
    std::vector<Color> shown = paint().renderTexture()->GetPixels();
    Camera* capture = ball->transform().Find("PaintRig/Capture")->sceneObject().GetComponent<Camera>();
    ASSERT_NE(capture, nullptr);
    capture->SetEnabled(true);
    Step();
    EXPECT_EQ(paint().renderTexture()->GetPixels(), shown);
    capture->SetEnabled(false);
    // Stamps keep coming in successive frames: the camera stays on until the last is kept.
    for (int i = 0; i < 4; ++i) {
        InFrame([&] { paint().Draw({0.2f * static_cast<float>(i + 1), 0.3f}, Color::Blue(), 0.4f); });
        EXPECT_TRUE(paint().capturing());
    }
    Step(3);
    for (int i = 0; i < 4; ++i)
        ExpectColor(PaintAt({0.2f * static_cast<float>(i + 1), 0.3f}), Color::Blue(), 0.02f);
    ExpectColor(PaintAt(a), Color::Red(), 0.02f);
}
