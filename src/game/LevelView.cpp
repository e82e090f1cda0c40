/*
 * Carries a level's goal and people through setup, step and late step. Initialize gathers the
 * people once; ManualUpdate then appends those who died to the hit list, which has to be read
 * before ManualLateUpdate empties it. The goal queries answer false while no goal is set.
 */
#include "game/LevelView.h"

#include "core/Log.h"
#include "core/Time.h"
#include "game/CrowdLayers.h"
#include "game/GoalView.h"
#include "game/HumanView.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(LevelView)

void LevelView::DeclareFields(engine::FieldList<LevelView>& f) {
    f.Add("_goal", &LevelView::_goal);
}

void LevelView::Initialize() {
    CrowdLayers::Apply();
    if (GoalView* g = _goal.get()) {
        g->Initialize();
        g->Setup();
    } else {
        engine::Log::Error("[LevelView] " + sceneObject().Path() + ": _goal is not set");
    }
    _humans.clear();
    for (HumanView* h : sceneObject().GetComponentsInChildren<HumanView>())
        _humans.emplace_back(h);
    _hitHumans.clear();
    // A person adds at most one entry per step, so the list need not grow in play while each step
    // ends with its late step.
    _hitHumans.reserve(_humans.size());
}

void LevelView::ManualUpdate() {
    if (GoalView* g = _goal.get()) g->ManualUpdate();
    const float dt = engine::Time::fixedDeltaTime();
    for (const engine::Ref<HumanView>& ref : _humans) {
        HumanView* h = ref.get();
        if (!h) continue;
        h->ManualUpdate(dt);
        if (h->justDie) _hitHumans.push_back(h);
    }
}

void LevelView::ManualLateUpdate() {
    if (GoalView* g = _goal.get()) g->ManualLateUpdate();
    // The entries are raw pointers, so they are dropped within the step rather than kept while
    // people may be destroyed.
    _hitHumans.clear();
    for (const engine::Ref<HumanView>& ref : _humans)
        if (HumanView* h = ref.get()) h->ManualLateUpdate();
}

bool LevelView::justGoaled() const {
    GoalView* g = _goal.get();
    return g && g->justGoaled();
}

bool LevelView::goaled() const {
    GoalView* g = _goal.get();
    return g && g->goaled();
}

} // namespace game
