#pragma once
// Scene-wide lighting and fog, set by one component in the scene (defaults when none).
// Fog is linear in the distance from the camera.
#include "core/Color.h"
#include "core/Component.h"
#include "core/SlotRegistry.h"
#include "resources/FieldList.h"

namespace engine {

struct SceneLighting {
    Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    bool fog = false;
    Color fogColor{0.75f, 0.8f, 0.9f, 1.0f};
    float fogStartDistance = 30.0f;
    float fogEndDistance = 120.0f;
};

class RenderSettings : public Component {
public:
    Color ambientLight = SceneLighting().ambientLight;
    bool fog = false;
    Color fogColor = SceneLighting().fogColor;
    float fogStartDistance = SceneLighting().fogStartDistance;
    float fogEndDistance = SceneLighting().fogEndDistance;

    /// The lighting of the scene's first enabled RenderSettings, or the defaults.
    static SceneLighting Of(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<RenderSettings>& f) {
        f.Add("ambientLight", &RenderSettings::ambientLight);
        f.Add("fog", &RenderSettings::fog);
        f.Add("fogColor", &RenderSettings::fogColor);
        f.Add("fogStartDistance", &RenderSettings::fogStartDistance, FieldRange::NonNegative);
        f.Add("fogEndDistance", &RenderSettings::fogEndDistance, FieldRange::NonNegative);
    }

private:
    friend class RenderRegistry;
    SlotHandle _registrySlot; // where the scene's RenderRegistry keeps it, while enabled
};

} // namespace engine
