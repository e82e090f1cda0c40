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

/// One call that fed the input, as a listener (a replay recorder) hears it.
struct InputFeed {
    enum class Kind : unsigned char { Begin, Move, End, Cancel, Pointer };
    Kind kind = Kind::Begin;
    int fingerId = 0;  // touches
    Vec2 position;     // Begin, Move, Pointer
    bool down = false; // Pointer
};
using InputFeedListener = void (*)(void* user, const InputFeed& feed);

} // namespace engine
