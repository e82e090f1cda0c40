#pragma once
// Draws the particles of the ParticleSystem beside it as camera-facing squares (billboards)
// with its material, whose own copy (Renderer::material) lets one effect be coloured and
// ordered apart from other clones of its template. Devices that draw particles (the GL
// device) ask the scene's ParticleWorld for the enabled renderers; the null device draws none.
#include "core/Color.h"
#include "core/SlotRegistry.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem;

struct ParticleVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

class ParticleSystemRenderer : public Renderer {
public:
    /// The emitter it draws (on the same object), or null.
    ParticleSystem* system() const;
    /// Appends four corners per live particle, in world space, facing a camera whose right and
    /// up axes are given; returns the number of particles appended. Corners go bottom-left,
    /// bottom-right, top-right, top-left.
    int AppendBillboards(Vec3 cameraRight, Vec3 cameraUp, std::vector<ParticleVertex>& out) const;
    /// The world position its particles are sorted by: the object's position.
    Vec3 sortPosition() const;

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<ParticleSystemRenderer>& f) {
        f.Add("material", &ParticleSystemRenderer::_sharedMaterial);
    }

private:
    friend class ParticleWorld;
    SlotHandle _worldSlot; // where the scene's ParticleWorld keeps it, while enabled
};

} // namespace engine
