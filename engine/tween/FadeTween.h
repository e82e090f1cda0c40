#pragma once
// Fades a canvas group's alpha to a value over a duration, from the alpha it has when the
// tween starts. The tween is linked to the group: it ends silently when the group goes.
#include "tween/Tween.h"

namespace engine {

class CanvasGroup;

struct FadeTween {
    static TweenHandle Fade(CanvasGroup& group, float to, float duration);
};

} // namespace engine
