#include "CpuCompositor.h"
#include "IRenderDevice.h"
#include "core/Scene.h"

namespace engine {

void NullRenderDevice::Render(Scene& scene) {
    RenderList list;
    for (Camera* camera : Camera::DrawingOrder(scene)) {
        if (!CpuCompositor::Handles(*camera)) continue;
        list.Build(scene, *camera);
        CpuCompositor::Render(*camera, list);
    }
}

} // namespace engine
