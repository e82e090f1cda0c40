/*
 * Animates a canvas group's alpha on the group's own scene, reading the starting alpha once, at
 * the call.
 */
#include "tween/FadeTween.h"

#include "core/Ref.h"
#include "ui/CanvasGroup.h"

namespace engine {

TweenHandle FadeTween::Fade(CanvasGroup& group, float to, float duration) {
    // A Ref, because Kill with complete runs the callback without checking the link.
    Ref<CanvasGroup> target(&group);
    TweenHandle h = Tween::To(group.scene(), group.alpha, to, duration, [target](float a) {
        if (CanvasGroup* g = target.get()) g->alpha = a;
    });
    h.SetLink(&group);
    return h;
}

} // namespace engine
