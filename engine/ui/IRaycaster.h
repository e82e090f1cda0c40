#pragma once
// Something the event system asks, for every active pointer in every frame before it
// dispatches that pointer's events, what lies under it. Register with UiSystem (usually from
// OnEnable, unregister in OnDisable). A raycaster may append nothing: it then only watches.
#include "core/SlotRegistry.h"
#include "ui/PointerEventData.h"

#include <cstdint>

#include <vector>

namespace engine {

class Camera;

class IRaycaster {
public:
    virtual ~IRaycaster() = default;
    /// The camera the hits are seen through; null for a screen-space canvas.
    virtual const Camera* eventCamera() const = 0;
    virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) = 0;
    /// Results of higher priority come first, whatever their depth.
    virtual int sortOrderPriority() const { return 0; }

private:
    friend class EventSystem;
    friend class UiSystem;
    SlotHandle _uiSlot;    // where the scene's UiSystem keeps it, while registered
    uint64_t _uiOrder = 0; // when it registered: of two equal hits, the earlier one's wins
};

} // namespace engine
