#pragma once
// Base of every drawable UI element (image, text, invisible hit areas). It sits on an object
// with a RectTransform under a Canvas; the UI system draws the canvas's graphics in hierarchy
// order (parents before children, later siblings on top) and the graphic raycaster tests the
// ones that are raycast targets, topmost first.
#include "core/Color.h"
#include "core/Component.h"
#include "resources/FieldList.h"
#include "ui/Rect.h"

namespace engine {

class Camera;
class RectTransform;
class Texture;
class UiDrawData;

/// What a graphic draws with in one frame.
struct UiPaint {
    Rect screenRect;          // its rectangle in screen pixels
    float scaleFactor = 1.0f; // screen pixels per canvas unit
    float alpha = 1.0f;       // the groups' alpha above it
    const Texture* white = nullptr;
};

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    /// Whether a screen point hits this graphic, its rectangle worked out afresh.
    bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;
    /// The hit test given the graphic's screen rectangle (the UI system's, gathered for the
    /// frame); the ordinary test is that rectangle. `eventCamera` is the raycaster's camera
    /// (null for a screen-space canvas).
    virtual bool HitTest(Vec2 screenPoint, const Rect& screenRect, const Camera* eventCamera) const;
    /// Appends this graphic's quads.
    virtual void Populate(UiDrawData& out, const UiPaint& paint) = 0;

    template <class G> static void DeclareGraphicFields(FieldList<G>& f) {
        f.Add("color", &Graphic::color);
        f.Add("raycastTarget", &Graphic::raycastTarget);
    }
};

} // namespace engine
