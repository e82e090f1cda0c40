#pragma once
// Touches and the primary pointer, fed each frame by a backend (SDL) or injected by tests and
// the autoplay bot. Phases follow the touch: Began once, then Moved or Stationary, then Ended
// once, after which the touch is gone.
#include "core/Vec2.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;      // pixels, origin bottom-left
    Vec2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(_touches.size()); }
    static const Touch& GetTouch(int index) { return _touches.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return _touches; }

    /// Primary pointer (mouse, or the first touch): position and button state.
    static Vec2 mousePosition() { return _pointer; }
    static bool GetMouseButton() { return _pointerDown; }
    static bool GetMouseButtonDown() { return _pointerDown && !_pointerWasDown; }
    static bool GetMouseButtonUp() { return !_pointerDown && _pointerWasDown; }

    // Feeding, from backends or tests. A touch changed twice in a frame keeps the stronger phase.
    static void BeginTouch(int fingerId, Vec2 position);
    static void MoveTouch(int fingerId, Vec2 position);
    static void EndTouch(int fingerId, bool canceled = false);
    static void SetPointer(Vec2 position, bool down);

    /// End of frame: ended touches leave, the rest become stationary until they move.
    static void EndFrame();
    static void Reset();

private:
    static Touch* FindTouch(int fingerId);
    static inline std::vector<Touch> _touches;
    static inline Vec2 _pointer;
    static inline bool _pointerDown = false;
    static inline bool _pointerWasDown = false;
};

} // namespace engine
