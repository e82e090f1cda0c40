#include "Renderer.h"

#include "RenderRig.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _sharedMaterial = std::move(material);
    _ownMaterial.reset();
    DrawingChanged();
}

void Renderer::DrawingChanged() {
    if (_rig) _rig->PartsChanged();
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!_ownMaterial) {
        _ownMaterial =
            _sharedMaterial ? std::make_shared<Material>(*_sharedMaterial) : std::make_shared<Material>();
        _ownMaterial->name =
            (_sharedMaterial ? _sharedMaterial->name : std::string("Default")) + " (Instance)";
        DrawingChanged();
    }
    return _ownMaterial;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    _ownMaterial = std::move(material);
    DrawingChanged();
}

void Renderer::OnDestroy() {
    _ownMaterial.reset();
    DrawingChanged();
}

} // namespace engine
