#pragma once
// An earlier paint component, kept for templates that still carry it: Init shows a white
// 512 × 512 target on its renderer and keeps the brush's texels; Draw lays nothing. The ball
// paints through PaintMixer.
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"

#include <memory>
#include <vector>

namespace game {

class Paint : public engine::Component {
public:
    static constexpr int Size = 512;

    engine::Color hitColor;
    engine::Vec3 hitPos, a, b;

    void Init();
    void Draw(engine::Color color, engine::Vec3 hitPosition);

    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _renderTexture; }
    const std::vector<engine::Color>& brushColors() const { return _colors; }

    void OnDestroy() override;
    static void DeclareFields(engine::FieldList<Paint>& f);

private:
    engine::Ref<engine::Renderer> _renderer;
    std::shared_ptr<engine::Texture> _brushTexture;
    std::shared_ptr<engine::RenderTexture> _renderTexture;
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Texture> _brush;
    std::vector<engine::Color> _colors;
};

} // namespace game
