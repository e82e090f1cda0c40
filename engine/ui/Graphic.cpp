/*
 * Finds a graphic's RectTransform and hit-tests its screen rectangle; without a RectTransform,
 * Raycast reports no hit. Overriding HitTest changes the outcome of Raycast as well.
 */
#include "ui/Graphic.h"

#include "ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* r = rectTransform();
    return r && HitTest(screenPoint, r->screenRect(), eventCamera);
}

bool Graphic::HitTest(Vec2 screenPoint, const Rect& screenRect, const Camera* /*eventCamera*/) const {
    return screenRect.Contains(screenPoint);
}

} // namespace engine
