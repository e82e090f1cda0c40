/*
 * Turns a trigger entry into a lasting fail flag. ManualUpdate reads the handler's enter state and
 * ManualLateUpdate resets it, so the read has to come first in each frame.
 */
#include "game/FailArea.h"

#include "Views/TriggerHandler.h"
#include "core/Log.h"
#include "game/PlayerView.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(FailArea)

void FailArea::DeclareFields(engine::FieldList<FailArea>& f) {
    f.Add("_triggerHandler", &FailArea::_triggerHandler);
}

void FailArea::Initialize() {
    if (TriggerHandler* h = _triggerHandler.get())
        h->Setup<PlayerView>();
    else
        engine::Log::Error("[FailArea] " + sceneObject().Path() + ": _triggerHandler is not set");
}

void FailArea::Setup() {
    // Touches only the flag; the handler's own latch is cleared by ManualLateUpdate.
    _failed = false;
}

void FailArea::ManualUpdate() {
    if (TriggerHandler* h = _triggerHandler.get(); h && h->enter()) _failed = true;
}

void FailArea::ManualLateUpdate() {
    if (TriggerHandler* h = _triggerHandler.get()) h->ResetTriggerState();
}

} // namespace game
