#include "RenderSettings.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(RenderSettings)

SceneLighting RenderSettings::Of(const Scene& scene) {
    for (const RenderSettings* r : scene.FindAll<RenderSettings>())
        if (r->enabled())
            return {r->ambientLight, r->fog, r->fogColor, r->fogStartDistance, r->fogEndDistance};
    return SceneLighting();
}

} // namespace engine
