// The ripple's views: a fixed world rotation under a rolling parent, and a texture scroller.
#include "support/ExpectVec.h"
#include "support/GameTest.h"

#include "Views/KeepRotate.h"
#include "Views/UvScroller.h"

using namespace engine;

TEST_F(GameTest, KeepRotateHoldsTheIdentityWorldRotationUnderASpinningParent) {
    SceneObject* ball = Create("Ball");
    SceneObject* ripple = Create("Ripple", ball);
    ripple->transform().SetLocalPosition({0, -0.5f, 0});
    ripple->AddComponent<game::KeepRotate>();
    for (int i = 0; i < 10; ++i) {
        ball->transform().Rotate({37, 11, 5});
        Step();
        Quat q = ripple->transform().rotation();
        // q and −q are the same rotation, so w may be 1 or −1 at identity; the absolute value
        // accepts both.
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
    }
    // Only the rotation is held: the position still swings round the ball with the parent's
    // rotation.
    ExpectVec(ripple->transform().position(), ball->transform().rotation() * Vec3{0, -0.5f, 0});
}

TEST_F(GameTest, UvScrollerMovesTheOffsetAtItsSpeedAndResetsTheMaterialWhenDisabled) {
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->SetMainTextureOffset({0.25f, 0.5f});
    auto* scroller = AddTo<game::UvScroller>("Water");
    scroller->SetMaterial(material);
    // 0.5 per second along x for 2 seconds adds 1.0 to the starting 0.25; y has no speed.
    scroller->SetSpeed(0.5f, 0);
    StepSeconds(2.0f);
    // Starts from the material's own offset, never wraps.
    EXPECT_NEAR(material->mainTextureOffset().x, 0.25f + 1.0f, 0.01f);
    EXPECT_NEAR(material->mainTextureOffset().y, 0.5f, 1e-6f);
    scroller->SetEnabled(false);
    // Disabling writes zero to the material, not the 0.25 and 0.5 it had at the start. The
    // scroller's own offset, about 1.25, is kept and scrolling goes on from there when enabled
    // again.
    EXPECT_EQ(material->mainTextureOffset().x, 0.0f);
    EXPECT_EQ(material->mainTextureOffset().y, 0.0f);
    float kept = scroller->offset().x;
    scroller->SetEnabled(true);
    Step();
    EXPECT_GT(material->mainTextureOffset().x, kept) << "resumes from its own offset";
}
