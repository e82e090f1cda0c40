/*
 * Maps ad formats and unit states to fixed lower-case text for display, returning string literals
 * that callers need not free.
 */
#include "services/AdTypes.h"

namespace engine {

const char* ToString(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Banner:
        return "banner";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "?";
}

const char* ToString(AdUnitState state) {
    switch (state) {
    case AdUnitState::Idle:
        return "idle";
    case AdUnitState::Loading:
        return "loading";
    case AdUnitState::Ready:
        return "ready";
    case AdUnitState::Failed:
        return "failed to load";
    case AdUnitState::Showing:
        return "showing";
    }
    return "?";
}

} // namespace engine
