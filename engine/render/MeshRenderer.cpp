/*
 * Keeps a mesh renderer in the scene's RenderRegistry while enabled; the mesh is looked up through
 * the MeshFilter at each call, so a swapped mesh needs no new registration.
 */
#include "MeshRenderer.h"

#include "MeshFilter.h"
#include "RenderRegistry.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(MeshRenderer)

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->mesh().get() : nullptr;
}

void MeshRenderer::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void MeshRenderer::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

} // namespace engine
