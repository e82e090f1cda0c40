/*
 * Walks the cameras in drawing order and renders those CpuCompositor handles, rebuilding one
 * shared list for each.
 */
#include "CpuCompositor.h"
#include "IRenderDevice.h"
#include "core/Scene.h"

namespace engine {

void NullRenderDevice::Render(Scene& scene) {
    for (Camera* camera : Camera::DrawingOrder(scene)) {
        if (!CpuCompositor::Handles(*camera)) continue;
        _list.Build(scene, *camera);
        CpuCompositor::Render(*camera, _list);
    }
}

} // namespace engine
