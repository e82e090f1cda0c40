/*
 * Copies the shared material into the renderer's own one on first request; setting a shared
 * material discards that copy.
 */
#include "Renderer.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _sharedMaterial = std::move(material);
    _ownMaterial.reset();
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!_ownMaterial) {
        _ownMaterial =
            _sharedMaterial ? std::make_shared<Material>(*_sharedMaterial) : std::make_shared<Material>();
        _ownMaterial->name =
            (_sharedMaterial ? _sharedMaterial->name : std::string("Default")) + " (Instance)";
    }
    return _ownMaterial;
}

// Passing null removes the own material, so drawing falls back to the shared one.
void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    _ownMaterial = std::move(material);
}

void Renderer::OnDestroy() {
    _ownMaterial.reset();
}

} // namespace engine
