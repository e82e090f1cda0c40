#include "ui/Button.h"

#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(Button)

void Button::DeclareFields(FieldList<Button>& f) {
    f.Add("interactable", &Button::interactable);
}

void Button::Click() {
    if (!interactable) return;
    // By index over a copy-free list: a listener may add another, which then waits for the next click.
    const size_t count = _listeners.size();
    for (size_t i = 0; i < count && i < _listeners.size(); ++i)
        if (_listeners[i]) _listeners[i]();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

} // namespace engine
