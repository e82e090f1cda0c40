/*
 * Multiplies the alphas of the enabled groups from an object up to the root, itself included.
 */
#include "ui/CanvasGroup.h"

#include "core/Mathf.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(CanvasGroup)

void CanvasGroup::DeclareFields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha, FieldRange::NonNegative);
    f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// Each alpha is clamped before multiplying, since the declared field range sets no upper limit:
// groups of 0.5 and 2.0 give 0.5, not 1.0.
float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject().components())
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
                g && g->enabled() && !g->IsDestroyed())
                a *= Mathf::Clamp01(g->alpha);
    return a;
}

} // namespace engine
