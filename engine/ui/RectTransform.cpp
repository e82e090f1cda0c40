/*
 * Computes an element's rectangle from its anchors, pivot and size, first in canvas units and then
 * in screen pixels. canvasRect recurses through ParentRect up to a canvas, and nothing is cached,
 * so changed fields count at the next call.
 */
#include "ui/RectTransform.h"

#include "resources/ComponentRegistry.h"
#include "ui/Canvas.h"

namespace engine {

ROLLPAINT_COMPONENT(RectTransform)

void RectTransform::DeclareFields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin);
    f.Add("anchorMax", &RectTransform::anchorMax);
    f.Add("pivot", &RectTransform::pivot);
    f.Add("anchoredPosition", &RectTransform::anchoredPosition);
    f.Add("sizeDelta", &RectTransform::sizeDelta);
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

float RectTransform::scaleFactor() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// Tries the object's own canvas, then the parent's RectTransform, then the nearest canvas above;
// with none of them the rectangle is empty at the origin.
Rect RectTransform::ParentRect() const {
    if (const Canvas* c = GetComponent<Canvas>()) return c->rect();
    if (const Transform* p = transform().parent()) {
        if (const auto* r = p->sceneObject().GetComponent<RectTransform>()) return r->canvasRect();
        if (const Canvas* c = p->sceneObject().GetComponentInParent<Canvas>(true)) return c->rect();
    }
    return {};
}

Rect RectTransform::canvasRect() const {
    if (const Canvas* c = GetComponent<Canvas>()) return c->rect();
    return CanvasRectIn(ParentRect());
}

// sizeDelta adds to the anchor span. In a parent 800 wide at 0, anchors 0 to 1, pivot 0.5 and
// sizeDelta -20 give width 780 from x = 10; both anchors at 0.5 with sizeDelta 100 give 350 to
// 450.
Rect RectTransform::CanvasRectIn(const Rect& p) const {
    float ax0 = p.x + p.width * anchorMin.x, ax1 = p.x + p.width * anchorMax.x;
    float ay0 = p.y + p.height * anchorMin.y, ay1 = p.y + p.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::rect() const {
    Rect r = canvasRect();
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    float s = scaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vec2 RectTransform::screenPivot() const {
    Rect r = screenRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void RectTransform::SetScreenPivot(Vec2 screen) {
    // anchoredPosition is in canvas units, so at scale 2 a shift of 30 pixels adds 15.
    anchoredPosition += (screen - screenPivot()) / scaleFactor();
}

} // namespace engine
