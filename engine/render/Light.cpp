/*
 * Enters lights into the scene's RenderRegistry while they are enabled; lookup and removal use
 * FindSystem and accept a scene that has no registry.
 */
#include "Light.h"

#include "RenderRegistry.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(Light)

const Light* Light::Find(const Scene& scene) {
    RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    return registry ? registry->light() : nullptr;
}

void Light::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void Light::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

} // namespace engine
