#include "MeshFilter.h"

#include "MeshRenderer.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(MeshFilter)

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->DrawingChanged();
}

} // namespace engine
