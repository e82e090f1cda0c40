/*
 * Registers the component and names its three groups of references, so that a scene's content can
 * fill them.
 */
#include "game/ViewController.h"

#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(ViewController)

void ViewController::DeclareFields(engine::FieldList<ViewController>& f) {
    f.Add("_gameViews", &ViewController::_gameViews);
    f.Add("_uiViews", &ViewController::_uiViews);
    f.Add("_templates", &ViewController::_templates);
}

} // namespace game
