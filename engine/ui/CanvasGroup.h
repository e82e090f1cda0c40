#pragma once
// Fades and blocks a UI subtree as one: every element under it draws with the product of the
// alphas of all groups above it (its own object included), and a group that does not block
// raycasts hides its subtree from the graphic raycaster.
#include "core/Component.h"
#include "resources/FieldList.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;

    /// The alpha an object's elements draw with: the product over the enabled groups on it and
    /// up its parents.
    static float EffectiveAlpha(const SceneObject& object);

    static void DeclareFields(FieldList<CanvasGroup>& f);
};

} // namespace engine
