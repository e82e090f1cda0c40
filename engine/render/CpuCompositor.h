#pragma once
// Draws an orthographic camera's view into its render texture on the CPU, so that paint rigs
// (textured quads in front of such a camera) give the same pixels with or without a GPU.
// Items draw in list order with no depth test; every shader kind is drawn unlit (main colour
// × vertex colour × main texture); blended kinds blend by alpha, the others overwrite.
//
// A view that clears its target and is small (a paint rig's few quads) is not laid down at
// once: what it would draw (texture, colours, screen corners) is kept, with its textures,
// and laid down when the target's texels are first read, or before a texture it reads
// changes. A later clearing draw into the same target, or a write of every texel, drops it
// unread. So a run without a GPU, where nothing reads the paint back between two stamps, lays
// down only the draws something reads, and every read sees the texels of drawing at once.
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

private:
    friend class Texture;
    /// The kept draw into `target`, laid down now; dropped unread; the kept draws that read
    /// `texture`, laid down now.
    static void RunPending(const Texture& target);
    static void DropPending(const Texture& target);
    static void RunPendingReading(const Texture& texture);
    /// Lets a kept draw (the .cpp's) go, unread or laid down.
    static void ReleaseKept(void* kept);
};

} // namespace engine
