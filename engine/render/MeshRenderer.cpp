#include "MeshRenderer.h"

#include "MeshFilter.h"
#include "RenderRegistry.h"
#include "core/EngineContext.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(MeshRenderer)

const Mesh* MeshRenderer::mesh() const {
    const ObjectRegistry& objects = EngineContext::Current().objects;
    const size_t among = sceneObject().components().size();
    if (_filterIn != &objects || _filterAt != objects.destroyed || _filterAmong != among) {
        _filter = GetComponent<MeshFilter>();
        _filterIn = &objects;
        _filterAt = objects.destroyed;
        _filterAmong = among;
    }
    return _filter ? _filter->mesh().get() : nullptr;
}

void MeshRenderer::OnEnable() {
    scene().System<RenderRegistry>().Add(this);
}

void MeshRenderer::OnDisable() {
    if (auto* registry = scene().FindSystem<RenderRegistry>()) registry->Remove(this);
}

} // namespace engine
