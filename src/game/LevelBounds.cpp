#include "game/LevelBounds.h"

#include "core/SceneObject.h"
#include "game/GoalView.h"
#include "game/LevelView.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace game {

namespace {

void LevelBoundsAdd(std::optional<engine::Bounds>& box, const engine::Bounds& b) {
    if (box)
        box->Encapsulate(b);
    else
        box = b;
}

bool LevelBoundsUnder(const engine::SceneObject& o, const engine::SceneObject* root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->sceneObject() == root) return true;
    return false;
}

} // namespace

std::optional<engine::Bounds> LevelBounds::Course(const LevelView& level) {
    const GoalView* goal = level.goal();
    const engine::SceneObject* goalRoot = goal ? &goal->sceneObject() : nullptr;
    std::optional<engine::Bounds> box;
    for (engine::Collider* c : level.sceneObject().GetComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
        if (goalRoot && LevelBoundsUnder(c->sceneObject(), goalRoot)) continue;
        LevelBoundsAdd(box, c->bounds());
    }
    return box;
}

std::optional<engine::Bounds> LevelBounds::Goal(const GoalView& goal) {
    const TriggerHandler* entrance = goal.entrance();
    if (!entrance) return std::nullopt;
    const engine::SceneObject& target = entrance->sceneObject();
    std::optional<engine::Bounds> box;
    for (engine::Collider* c : target.GetComponentsInChildren<engine::Collider>()) {
        if (!c->isTrigger() || !c->isActiveAndEnabled()) continue;
        const engine::Rigidbody* body = c->attachedRigidbody();
        const bool reports = &c->sceneObject() == &target || (body && &body->sceneObject() == &target);
        if (reports) LevelBoundsAdd(box, c->bounds());
    }
    return box;
}

} // namespace game
