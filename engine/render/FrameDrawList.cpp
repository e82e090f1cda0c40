#include "FrameDrawList.h"

#include "CpuCompositor.h"
#include "RenderTexture.h"
#include "core/Scene.h"

namespace engine {

void FrameDrawList::Build(Scene& scene, bool flatOnly) {
    _scene = &scene;
    _cameras.clear();
    _list.Begin();
    _list.Reserve(scene);
    for (Camera* camera : Camera::DrawingOrder(scene)) {
        const bool flat = CpuCompositor::Handles(*camera);
        if (flatOnly && !flat) continue;
        CameraDraw draw;
        draw.camera = camera;
        draw.target = camera->targetTexture().get();
        draw.flat = flat;
        draw.first = _list.Append(scene, *camera);
        draw.count = _list.items().size() - draw.first;
        _cameras.push_back(draw);
    }
    _list.End();
}

} // namespace engine
