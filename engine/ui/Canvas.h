#pragma once
// The root of a screen-space UI tree, drawn over the 3D frame. Its units are those of a
// reference resolution: the canvas scales them to the screen by matching its width, its
// height or a blend of both (logarithmic, 0 = width, 1 = height), so a layout made for one
// phone keeps its proportions on another. Canvases draw in ascending sortingOrder, ties in
// the order they were enabled.
#include "core/Component.h"
#include "core/SlotRegistry.h"
#include "resources/FieldList.h"
#include "ui/Rect.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit at the current screen size.
    float scaleFactor() const;
    /// The canvas's own rectangle in its units: origin bottom-left, the screen's size.
    Rect rect() const;
    Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<Canvas>& f);

private:
    friend class UiSystem;
    SlotHandle _uiSlot; // where the scene's UiSystem keeps it, while enabled
};

} // namespace engine
