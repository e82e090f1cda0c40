#pragma once
// A UI element's rectangle inside its parent's: the anchors (fractions of the parent
// rectangle, min and max corner) fix a reference box; the pivot is the point of the element
// (fractions of its own size) placed at the anchored position from the anchors' pivot-weighted
// point; the size is the anchor box's plus sizeDelta. A canvas's own object is the root: its
// rectangle is the canvas's. UI elements are axis-aligned and do not rotate.
#include "core/Component.h"
#include "resources/FieldList.h"
#include "ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in its own local units, relative to the pivot (the pivot is (0, 0)).
    Rect rect() const;
    /// The rectangle in canvas units, origin at the canvas's bottom-left corner.
    Rect canvasRect() const;
    /// The same, given the parent's rectangle in canvas units (a walk down the tree knows it).
    Rect CanvasRectIn(const Rect& parent) const;
    /// The rectangle in screen pixels (canvas units times the canvas's scale).
    Rect screenRect() const;
    /// The pivot's screen position in pixels.
    Vec2 screenPivot() const;
    /// Moves the element so that its pivot lands on a screen position.
    void SetScreenPivot(Vec2 screen);

    /// The canvas this element belongs to (on its object or up its parents), or null.
    Canvas* canvas() const;
    /// The canvas's screen pixels per unit, 1 without a canvas.
    float scaleFactor() const;

    static void DeclareFields(FieldList<RectTransform>& f);

private:
    /// The parent's rectangle in canvas units: the canvas's when the parent is the canvas root
    /// or carries no rectangle.
    Rect ParentRect() const;
};

} // namespace engine
