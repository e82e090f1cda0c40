#pragma once
// One line-renderer object ("LineObj") to draw a segment or a horizontal circle with. Its
// line shows vertex colours unlit. Drawing after Destroy makes a new object at the scene root
// with the default width 0.2.
#include "core/Color.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "render/LineRenderer.h"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace game {

class LineDrawer {
public:
    static constexpr float DefaultLineSize = 0.2f;
    static constexpr int CirclePoints = 36;

    /// Makes the line object, a child of `parent` (keeping its world placement) when given.
    LineDrawer(float lineSize, engine::Transform* parent);

    engine::Ref<engine::LineRenderer> lineRenderer;
    float lineSize = DefaultLineSize;

    engine::SceneObject* DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color);
    /// 36 points on a closed loop in the horizontal plane through `center`, starting at
    /// `center` + (0, 0, radius) and turning 10° about the vertical axis per point.
    engine::SceneObject* DrawCircle(engine::Vec3 center, float radius, engine::Color color);
    void Destroy();

private:
    void Init(float size);
    void Create(engine::Transform* parent);
    engine::LineRenderer& Begin(engine::Color color);
};

} // namespace game
