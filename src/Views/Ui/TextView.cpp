/*
 * Declares the text reference and logs an error on Awake when it is unset, in which case
 * SetMessage does nothing.
 */
#include "Views/Ui/TextView.h"

#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(TextView)

void TextView::DeclareFields(engine::FieldList<TextView>& f) {
    f.Add("_text", &TextView::_text);
}

void TextView::Awake() {
    if (!_text) engine::Log::Error("[TextView] " + sceneObject().Path() + ": _text is not set");
}

} // namespace game
