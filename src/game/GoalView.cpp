/*
 * Turns the entrance trigger's enter and stay reports into goal flags. Setup clears both flags,
 * ManualUpdate raises them and ManualLateUpdate drops the one-step flag, so justGoaled has to be
 * read between the last two.
 */
#include "game/GoalView.h"

#include "Views/TriggerHandler.h"
#include "core/Log.h"
#include "game/PlayerView.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(GoalView)

void GoalView::DeclareFields(engine::FieldList<GoalView>& f) {
    f.Add("_entrance", &GoalView::_entrance);
}

void GoalView::Initialize() {
    if (TriggerHandler* h = _entrance.get())
        h->Setup<PlayerView>();
    else
        engine::Log::Error("[GoalView] " + sceneObject().Path() + ": _entrance is not set");
}

void GoalView::Setup() {
    _justGoaled = false;
    _goaled = false;
}

void GoalView::ManualUpdate() {
    TriggerHandler* h = _entrance.get();
    if (!h) return;
    // The stay test catches a ball that was already inside when the goal started watching.
    if (h->enter() || (!_goaled && h->stay())) {
        engine::Log::Info("[GoalView] JustGoaled");
        _justGoaled = true;
        _goaled = true;
    }
}

void GoalView::ManualLateUpdate() {
    _justGoaled = false;
    // An enter report left standing would count as a fresh arrival in the next ManualUpdate.
    if (TriggerHandler* h = _entrance.get()) h->ResetTriggerState();
}

} // namespace game
