#include "Light.h"

#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(Light)

const Light* Light::Find(const Scene& scene) {
    for (const Light* l : scene.FindAll<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

} // namespace engine
