#pragma once
// Debug drawing of lines, open and closed 2D paths (in the z = 0 plane), circles and dots as
// ordinary scene objects that stay until someone destroys them.
#include "core/Color.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "core/Vec3.h"

#include <functional>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace game {

class Drawer {
public:
    using DrawLineDelegate = std::function<engine::SceneObject*(engine::Vec3 from, engine::Vec3 to)>;
    using DrawSphereDelegate = std::function<engine::SceneObject*(engine::Vec3 center, float radius)>;

    Drawer() = default;
    /// New lines and dots become children of `parent`.
    explicit Drawer(engine::Transform* parent);

    engine::SceneObject* DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float lineSize);
    /// Lines between consecutive points under one container at the scene root.
    void DrawPath(const std::vector<engine::Vec2>& path, engine::Color color, float lineSize);
    /// As DrawPath with a closing line from the last point to the first; fewer than three
    /// points leave only the empty container.
    void DrawLoopPath(const std::vector<engine::Vec2>& path, engine::Color color, float lineSize);
    /// The built-in unit sphere at `pos` with its own material in `color`.
    engine::SceneObject* DrawDot(engine::Vec3 pos, engine::Color color);

private:
    void DrawLoopPath(const DrawLineDelegate& drawLineDelegate, const DrawSphereDelegate& drawSphereDelegate,
                      const std::vector<engine::Vec2>& path, bool log);
    engine::SceneObject* DrawCircle(engine::Vec3 center, float radius, engine::Color color);
    engine::Transform* Parent() const;

    engine::Ref<engine::SceneObject> _parent;
};

} // namespace game
