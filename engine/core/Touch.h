#pragma once
#include "core/Vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels, origin bottom-left
    Vec2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
