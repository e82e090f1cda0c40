/*
 * Answers whether a pointer hits the element, using the collider's shape when one is set and the
 * base class's test otherwise. With a collider, `screenRect` plays no part.
 */
#include "Views/Ui/RaycastTarget2D.h"

#include "render/Camera.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(RaycastTarget2D)

void RaycastTarget2D::DeclareFields(engine::FieldList<RaycastTarget2D>& f) {
    DeclareGraphicFields(f);
    f.Add("_collider2D", &RaycastTarget2D::_collider2D);
}

bool RaycastTarget2D::HitTest(engine::Vec2 screenPoint, const engine::Rect& screenRect,
                              const engine::Camera* eventCamera) const {
    const engine::Collider2D* collider = _collider2D.get();
    if (!collider) return Graphic::HitTest(screenPoint, screenRect, eventCamera);
    // Without an event camera the screen point itself is used as the world point.
    engine::Vec2 world = screenPoint;
    if (eventCamera) {
        // Only the x and y of the ray's origin count; its direction is ignored.
        engine::Vec3 p = eventCamera->ScreenPointToRay(screenPoint).origin;
        world = {p.x, p.y};
    }
    return collider->OverlapPoint(world);
}

} // namespace game
