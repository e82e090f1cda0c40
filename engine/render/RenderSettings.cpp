/*
 * Copies the first enabled settings component into a plain value, so callers hold no pointer to
 * it.
 */
#include "RenderSettings.h"

#include "RenderRegistry.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(RenderSettings)

SceneLighting RenderSettings::Of(const Scene& scene) {
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    const RenderSettings* r = registry ? registry->settings() : nullptr;
    if (!r) return SceneLighting();
    // Filled by position, so this must follow SceneLighting's member order; swapped colours or
    // distances would still compile.
    return {r->ambientLight, r->fog, r->fogColor, r->fogStartDistance, r->fogEndDistance};
}

void RenderSettings::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void RenderSettings::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

} // namespace engine
