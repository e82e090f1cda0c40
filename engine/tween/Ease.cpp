/*
 * Evaluates a named easing curve by passing the progress to the matching tweeny function, run from
 * 0 to 1. The result is therefore a fraction that a caller scales to its own range, as
 * TweenSystem::Advance does between a tween's start and end values.
 */
#include "Ease.h"

#include <cstdint>
#include <tweeny/easing.h>

namespace engine {

float Evaluate(Ease ease, float t) {
    using namespace tweeny;
    // Pins both ends, whatever the curve: a progress of 1.2 gives exactly 1, so a finished tween
    // lands on its end value without rounding error from the curve's formula.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return easing::linear.run(t, 0.0f, 1.0f);
    // In curves start slowly, Out curves end slowly and InOut curves do both: at t = 0.5, InQuad
    // gives 0.25 and OutQuad gives 0.75.
    case Ease::InQuad:
        return easing::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
        return easing::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
        return easing::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
        return easing::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
        return easing::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
        return easing::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
        return easing::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
        return easing::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
        return easing::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine:
        return easing::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
        return easing::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
        return easing::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
        return easing::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
        return easing::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
        return easing::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
        return easing::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
        return easing::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
        return easing::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack:
        return easing::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
        return easing::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
        return easing::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
        return easing::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic:
        return easing::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce:
        return easing::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
        return easing::bounceOut.run(t, 0.0f, 1.0f);
    }
    // A value outside the enumerators falls back to linear progress.
    return t;
}

} // namespace engine
