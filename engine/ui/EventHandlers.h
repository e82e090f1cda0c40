#pragma once
// Interfaces a component implements to receive pointer events from the event system. A
// handler runs on the first object, from the one hit up its parents, that has an active and
// enabled component implementing the interface; every such component on that object gets it.
#include "ui/PointerEventData.h"

namespace engine {

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

/// Every kind of pointer event, for components that take them all (input pollers and queues).
struct IPointerEventHandlers : IPointerDownHandler,
                               IPointerUpHandler,
                               IPointerClickHandler,
                               IBeginDragHandler,
                               IDragHandler,
                               IEndDragHandler {};

} // namespace engine
