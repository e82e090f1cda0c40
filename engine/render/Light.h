#pragma once
// A directional light: it shines along its object's forward direction.
#include "core/Color.h"
#include "core/Component.h"
#include "core/SlotRegistry.h"
#include "resources/FieldList.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;

    /// The first enabled light of the scene, or null.
    static const Light* Find(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<Light>& f) {
        f.Add("color", &Light::color);
        f.Add("intensity", &Light::intensity, FieldRange::NonNegative);
    }

private:
    friend class RenderRegistry;
    SlotHandle _registrySlot; // where the scene's RenderRegistry keeps it, while enabled
};

} // namespace engine
