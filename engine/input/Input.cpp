#include "Input.h"

#include <algorithm>

namespace engine {

Touch* Input::FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::BeginTouch(int fingerId, Vec2 position) {
    Tell({InputFeed::Kind::Begin, fingerId, position, false});
    AddTouch(fingerId, position);
}

void Input::AddTouch(int fingerId, Vec2 position) {
    if (Touch* t = FindTouch(fingerId)) {
        t->deltaPosition = position - t->position;
        t->position = position;
        return;
    }
    S().touches.push_back({fingerId, position, {}, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vec2 position) {
    Tell({InputFeed::Kind::Move, fingerId, position, false});
    Touch* t = FindTouch(fingerId);
    if (!t) return AddTouch(fingerId, position);
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId, bool canceled) {
    Tell({canceled ? InputFeed::Kind::Cancel : InputFeed::Kind::End, fingerId, {}, false});
    if (Touch* t = FindTouch(fingerId)) t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::SetPointer(Vec2 position, bool down) {
    Tell({InputFeed::Kind::Pointer, 0, position, down});
    S().pointer = position;
    S().pointerDown = down;
}

void Input::SetFeedListener(InputFeedListener listener, void* user) {
    S().feedListener = listener;
    S().feedListenerUser = user;
}

void Input::EndFrame() {
    std::erase_if(S().touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : S().touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Remembering this frame's button state limits a press or release to one frame.
    S().pointerWasDown = S().pointerDown;
}

} // namespace engine
