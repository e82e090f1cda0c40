#pragma once
// Draws an orthographic camera's view into its render texture on the CPU, so that paint rigs
// (textured quads in front of such a camera) give the same pixels with or without a GPU.
// Items draw in list order with no depth test; every shader kind is drawn unlit (main colour
// × vertex colour × main texture); blended kinds blend by alpha, the others overwrite.
#include "RenderList.h"

namespace engine {

class CpuCompositor {
public:
    /// Whether this camera is drawn here rather than by a GPU.
    static bool Handles(const Camera& camera) { return camera.orthographic && camera.targetTexture(); }
    /// Draws `count` items of a camera's list, in order, into its target.
    static void Render(const Camera& camera, const DrawItem* items, size_t count);
    static void Render(const Camera& camera, const RenderList& list) {
        Render(camera, list.items().data(), list.items().size());
    }
};

} // namespace engine
