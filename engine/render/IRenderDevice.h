#pragma once
// What the frame hands the scene to for drawing. The GL device lives in platform/gl; headless
// runs use NullRenderDevice.

namespace engine {

class Scene;

class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    /// Draws one frame of the scene: render-texture cameras, then the screen, then the UI.
    virtual void Render(Scene& scene) = 0;
};

class NullRenderDevice : public IRenderDevice {
public:
    void Render(Scene&) override {}
};

} // namespace engine
