#pragma once
// An invisible UI element that only catches pointer events for its object: it draws nothing,
// and its hit test is its rectangle, or, with a 2D collider set, whether the collider contains
// the pointer (the screen point taken through the event camera, at depth 0, when there is one).
#include "core/Ref.h"
#include "ui/Collider2D.h"
#include "ui/Graphic.h"

namespace game {

class RaycastTarget2D : public engine::Graphic {
public:
    bool HitTest(engine::Vec2 screenPoint, const engine::Rect& screenRect,
                 const engine::Camera* eventCamera) const override;
    void Populate(engine::UiDrawData&, const engine::UiPaint&) override {}

    void SetCollider(engine::Collider2D* collider) { _collider2D = collider; }

    static void DeclareFields(engine::FieldList<RaycastTarget2D>& f);

private:
    engine::Ref<engine::Collider2D> _collider2D;
};

} // namespace game
