#include "MeshRenderer.h"

#include "MeshFilter.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(MeshRenderer)

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->mesh().get() : nullptr;
}

} // namespace engine
