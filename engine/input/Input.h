#pragma once
// Touches and the primary pointer, fed each frame by a backend (SDL) or injected by tests and
// the autoplay bot. Phases follow the touch: Began once, then Moved or Stationary, then Ended
// once, after which the touch is gone.
#include "core/EngineContext.h"
#include "core/Touch.h"

#include <vector>

namespace engine {

class Input {
public:
    static int touchCount() { return static_cast<int>(S().touches.size()); }
    static const Touch& GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return S().touches; }

    /// Primary pointer (mouse, or the first touch): position and button state.
    static Vec2 mousePosition() { return S().pointer; }
    static bool GetMouseButton() { return S().pointerDown; }
    static bool GetMouseButtonDown() { return S().pointerDown && !S().pointerWasDown; }
    static bool GetMouseButtonUp() { return !S().pointerDown && S().pointerWasDown; }

    // Feeding, from backends or tests. A touch changed twice in a frame keeps the stronger phase.
    static void BeginTouch(int fingerId, Vec2 position);
    static void MoveTouch(int fingerId, Vec2 position);
    static void EndTouch(int fingerId, bool canceled = false);
    static void SetPointer(Vec2 position, bool down);
    /// Hears every feed call above before it applies; null stops. One listener at a time.
    static void SetFeedListener(InputFeedListener listener, void* user);

    /// End of frame: ended touches leave, the rest become stationary until they move.
    static void EndFrame();

private:
    static Touch* FindTouch(int fingerId);
    static void AddTouch(int fingerId, Vec2 position);
    static void Tell(const InputFeed& feed) {
        if (S().feedListener) S().feedListener(S().feedListenerUser, feed);
    }
    static InputState& S() { return EngineContext::Current().input; }
};

} // namespace engine
