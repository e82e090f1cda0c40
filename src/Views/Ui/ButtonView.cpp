/*
 * Hooks the view to its button on Awake; the stored callback is looked up at click time, so
 * Initialize may come before or after.
 */
#include "Views/Ui/ButtonView.h"

#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(ButtonView)

void ButtonView::DeclareFields(engine::FieldList<ButtonView>& f) {
    f.Add("_button", &ButtonView::_button);
}

void ButtonView::Awake() {
    engine::Button* button = _button.get();
    if (!button) {
        engine::Log::Error("[ButtonView] " + sceneObject().Path() + ": _button is not set");
        return;
    }
    // Holds a handle instead of `this`, so clicks after the view's destruction do nothing.
    button->AddListener([self = engine::Ref<ButtonView>(this)] {
        if (ButtonView* view = self.get()) view->OnClick();
    });
}

} // namespace game
