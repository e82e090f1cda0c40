/*
 * Init builds a white render target and hands it to the renderer's material; OnDestroy lets go of
 * the target, the material and the brush. A missing renderer is noticed only after the target,
 * brush and texels are in place, so just the material step is skipped.
 */
#include "game/Paint.h"

#include "core/Log.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(Paint)

void Paint::DeclareFields(engine::FieldList<Paint>& f) {
    f.Add("_renderer", &Paint::_renderer);
    f.Add("_brushTexture", &Paint::_brushTexture);
}

void Paint::Init() {
    _renderTexture = std::make_shared<engine::RenderTexture>(Size, Size, 32);
    engine::Texture white(1, 1, false);
    white.SetPixel(0, 0, engine::Color::White());
    engine::Graphics::Blit(white, *_renderTexture);
    _brush = std::make_shared<engine::Texture>(Size, Size, true);
    // Without a brush texture the list keeps what it had, which is nothing on a first Init.
    if (_brushTexture) _colors = _brushTexture->GetPixels();
    engine::Renderer* renderer = _renderer.get();
    if (!renderer) {
        engine::Log::Error("[Paint] " + sceneObject().Path() + ": _renderer is not set");
        return;
    }
    _material = renderer->material();
    _material->SetMainTexture(_renderTexture);
}

void Paint::Draw(engine::Color /*color*/, engine::Vec3 /*hitPosition*/) {}

void Paint::OnDestroy() {
    _renderTexture.reset();
    _material.reset();
    _brush.reset();
}

} // namespace game
