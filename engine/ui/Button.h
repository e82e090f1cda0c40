#pragma once
// A clickable UI element: on a click (press and release on it, not dragged away) it calls its
// listeners in the order they were added. A button that is not interactable ignores clicks.
// It needs a raycast target graphic on its object or below it to be hit.
#include "core/Component.h"
#include "resources/FieldList.h"
#include "ui/EventHandlers.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;

    void AddListener(std::function<void()> call) { _listeners.push_back(std::move(call)); }
    void RemoveAllListeners() { _listeners.clear(); }
    /// Calls the listeners as a click does.
    void Click();

    void OnPointerClick(PointerEventData& e) override;

    static void DeclareFields(FieldList<Button>& f);

private:
    std::vector<std::function<void()>> _listeners;
};

} // namespace engine
