#include "CpuCompositor.h"
#include "IRenderDevice.h"

namespace engine {

void NullRenderDevice::Render(const FrameDrawList& frame) {
    for (const CameraDraw& c : frame.cameras())
        if (c.flat) CpuCompositor::Render(*c.camera, frame.items().data() + c.first, c.count);
}

} // namespace engine
