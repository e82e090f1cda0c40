#pragma once
// What the event system knows of one pointer (the mouse or a touch) and hands to raycasters
// and handlers. Positions are screen pixels, origin bottom-left; `delta` is the movement since
// this pointer's previous frame. `eligibleForClick` is set when the press is handled and
// cleared at the release, or when a drag takes the pointer away from what it pressed.
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "core/Vec2.h"

namespace engine {

class Camera;
class IRaycaster;

struct RaycastResult {
    Ref<SceneObject> gameObject;
    IRaycaster* module = nullptr;
    float distance = 0.0f;
    int sortingOrder = 0; // the canvas's
    int depth = 0;        // drawing order within it: higher is on top
    Vec2 screenPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerPress;    // what took the press (down or click handler)
    Ref<SceneObject> rawPointerPress; // what the press landed on
    Ref<SceneObject> pointerDrag;     // what takes the drag
    const Camera* pressEventCamera = nullptr;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

} // namespace engine
