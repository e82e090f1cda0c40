#pragma once
// What a render device draws in one frame, built by the engine so that no device walks the
// scene or repeats the pipeline (as a UI backend takes draw data): the cameras in drawing order,
// each with its run of one shared draw list (culled and sorted, see RenderList), and the scene
// for the passes that read systems of their own (particles, UI draw data).
#include "RenderList.h"

#include <vector>

namespace engine {

class RenderTexture;
class Scene;

struct CameraDraw {
    const Camera* camera = nullptr;
    RenderTexture* target = nullptr; // null: the screen
    bool flat = false;               // orthographic into a texture: the CPU compositor's rules
    size_t first = 0, count = 0;     // its items in FrameDrawList::items()
};

class FrameDrawList {
public:
    /// The scene's cameras in drawing order with their items; with `flatOnly`, only those the
    /// CPU compositor draws (all that a device without a GPU draws), so no other list is built.
    void Build(Scene& scene, bool flatOnly);
    const std::vector<CameraDraw>& cameras() const { return _cameras; }
    const std::vector<DrawItem>& items() const { return _list.items(); }
    Scene& scene() const { return *_scene; }

private:
    RenderList _list; // kept, so that a steady frame reuses its memory
    std::vector<CameraDraw> _cameras;
    Scene* _scene = nullptr;
};

} // namespace engine
