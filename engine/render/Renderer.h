#pragma once
// Base of what draws: a shared material from content, and this renderer's own copy of it,
// made on the first material() call and drawn from then on. The copy belongs to the renderer;
// it is dropped with the renderer or when a new shared material is set.
#include "Material.h"
#include "core/Component.h"
#include "core/SlotRegistry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class RenderRig;

class Renderer : public Component {
public:
    /// The material this renderer was given (shared with every renderer given the same one).
    const std::shared_ptr<Material>& sharedMaterial() const { return _sharedMaterial; }
    /// Sets the shared material; drops this renderer's own copy, if any.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own copy of its material, made on first access (a default material
    /// when it has none). Changing it changes this renderer only.
    const std::shared_ptr<Material>& material();
    /// Uses `material` as this renderer's own material.
    void SetMaterial(std::shared_ptr<Material> material);
    bool hasOwnMaterial() const { return _ownMaterial != nullptr; }
    /// What it draws with: its own copy once made, else the shared material (may be null).
    const Material* drawnMaterial() const {
        return _ownMaterial ? _ownMaterial.get() : _sharedMaterial.get();
    }

    void OnDestroy() override;
    /// What it draws with (mesh or material) changed: a rig it belongs to looks at it again.
    void DrawingChanged();

protected:
    std::shared_ptr<Material> _sharedMaterial;

private:
    friend class RenderRegistry;
    std::shared_ptr<Material> _ownMaterial;
    SlotHandle _registrySlot;  // where the scene's RenderRegistry keeps it, while enabled
    uint64_t _enableOrder = 0; // when it was enabled, for ties in drawing order
    // A mesh renderer's place in the registry's grouping: drawn on its own (`_looseSlot`) or a
    // part of a rig.
    SlotHandle _looseSlot;
    RenderRig* _rig = nullptr;
};

} // namespace engine
