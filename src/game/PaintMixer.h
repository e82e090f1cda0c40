#pragma once
// The ball's paint: a Size × Size texture onto which brush stamps are laid one at a time by a
// capture rig of its own. The capture camera draws `_main` (the paint so far) with `_sub` (the
// brush) over it into `renderTexture`, which the ball shows; one frame after a stamp is set up
// the rendered image is copied into `_mainTexture` (on the GPU when a GPU device drew it), so the stamp is
// kept and the next one goes over it. The brush holds one stamp at a time: of several Draws before a frame is
// drawn, only the last reaches the paint. Between stamps the rig would draw the same image every frame, so
// its camera draws only from a Draw until the frame after its capture.
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"
#include "routines/Routine.h"

#include <cstdint>

#include <memory>
#include <vector>

namespace game {

class PaintMixer : public engine::Component {
public:
    static constexpr int Size = 256;
    static const int TagColor;
    static const int TagMainTex;
    static const int TagScale;

    /// Makes the textures and materials, points the capture camera at the target and wipes the
    /// paint. Before anything else; a missing rig part is reported and leaves the mixer idle.
    void Init();
    /// Hides the brush and makes the target and the kept paint opaque white.
    void Clear();
    /// Sets up one stamp centred on texture coordinate `uv` in `color`, sized by `scale`, and
    /// starts its capture.
    void Draw(engine::Vec2 uv, engine::Color color, float scale);

    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _renderTexture; }
    const std::shared_ptr<engine::Texture>& mainTexture() const { return _mainTexture; }
    const std::shared_ptr<engine::Material>& subMaterial() const { return _subMaterial; }
    bool initialized() const { return _mainTexture != nullptr; }
    /// Whether the brush object is shown.
    bool brushShown() const;

    /// Whether the capture camera draws this frame.
    bool capturing() const;
    /// A digest of every Draw and Clear since Init, in order: what the paint was asked to show.
    /// The same in every build and on every device, where the texels a GPU lays down may differ
    /// from the CPU compositor's by rounding; repeatability checks compare this.
    uint64_t strokeDigest() const { return _strokeDigest; }

    void OnDisable() override;
    void OnDestroy() override;

    static void DeclareFields(engine::FieldList<PaintMixer>& f);

private:
    engine::Routine CoCapture();

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Renderer> _main;
    engine::Ref<engine::Renderer> _sub;
    std::shared_ptr<engine::RenderTexture> _renderTexture;
    std::shared_ptr<engine::Material> _mainMaterial;
    std::shared_ptr<engine::Material> _subMaterial;
    std::shared_ptr<engine::Texture> _mainTexture;
    std::vector<engine::Color> _whitePixels;
    int _pendingCaptures = 0;
    uint64_t _strokeDigest = 14695981039346656037ull;
};

} // namespace game
