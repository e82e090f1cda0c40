// The frame's draw data that devices take: cameras in drawing order, each with its own run of
// items, and for a device without a GPU only the cameras the CPU compositor draws.
#include "support/GameTest.h"

#include "render/Camera.h"
#include "render/FrameDrawList.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"

using namespace engine;

namespace {

class FrameDrawListTest : public GameTest {
protected:
    FrameDrawListTest() {
        screen = Create("Screen")->AddComponent<Camera>();
        screen->transform().SetPosition({0, 0, -10});
        screen->cullingMask = ~(1 << 9);
        SceneObject* p = Create("Paint");
        p->transform().SetPosition({0, 0, -1});
        paint = p->AddComponent<Camera>();
        paint->orthographic = true;
        paint->orthographicSize = 0.5f;
        paint->cullingMask = 1 << 9;
        paint->SetTargetTexture(std::make_shared<RenderTexture>(16, 16));
        for (const char* name : {"A", "B"})
            Quad(name, 0);
        Quad("Stroke", 9);
    }
    void Quad(const char* name, int layer) {
        SceneObject* o = Create(name);
        o->SetLayer(layer);
        o->AddComponent<MeshFilter>()->SetMesh(_quad); // one mesh: ties go in the order enabled
        o->AddComponent<MeshRenderer>();
    }
    static std::vector<std::string> Names(const FrameDrawList& f, const CameraDraw& c) {
        std::vector<std::string> out;
        for (size_t i = c.first; i < c.first + c.count; ++i)
            out.push_back(f.items()[i].renderer->name());
        return out;
    }

    Camera* screen = nullptr;
    Camera* paint = nullptr;

private:
    std::shared_ptr<Mesh> _quad = Mesh::CreateQuad();
};

TEST_F(FrameDrawListTest, EveryCameraGetsItsOwnItemsInDrawingOrder) {
    FrameDrawList frame;
    frame.Build(scene(), false);
    ASSERT_EQ(frame.cameras().size(), 2u);
    const CameraDraw& first = frame.cameras()[0];
    const CameraDraw& second = frame.cameras()[1];
    EXPECT_EQ(first.camera, paint) << "cameras with a target draw first";
    EXPECT_TRUE(first.flat);
    EXPECT_EQ(first.target, paint->targetTexture().get());
    EXPECT_EQ(Names(frame, first), (std::vector<std::string>{"Stroke"}));
    EXPECT_EQ(second.camera, screen);
    EXPECT_FALSE(second.flat);
    EXPECT_EQ(second.target, nullptr);
    EXPECT_EQ(Names(frame, second), (std::vector<std::string>{"A", "B"}));
    // Built again, it holds this frame only.
    paint->SetEnabled(false);
    frame.Build(scene(), false);
    ASSERT_EQ(frame.cameras().size(), 1u);
    EXPECT_EQ(frame.items().size(), 2u);
}

TEST_F(FrameDrawListTest, ADeviceWithoutAGpuGetsOnlyTheFlatCameras) {
    FrameDrawList frame;
    frame.Build(scene(), true);
    ASSERT_EQ(frame.cameras().size(), 1u);
    EXPECT_EQ(frame.cameras()[0].camera, paint);
    EXPECT_EQ(frame.items().size(), 1u) << "no list is built for the screen camera";
}

} // namespace
