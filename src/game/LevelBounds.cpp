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

} // namespace

std::optional<engine::Bounds> LevelBounds::Course(const LevelView& level) {
    const GoalView* goal = level.goal();
    const engine::Transform* goalRoot = goal ? &goal->sceneObject().transform() : nullptr;
    std::optional<engine::Bounds> box;
    for (engine::Collider* c : level.sceneObject().GetComponentsInChildren<engine::Collider>()) {
        if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
        if (goalRoot && c->sceneObject().transform().IsChildOf(goalRoot)) continue;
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

std::vector<engine::Bounds> LevelBounds::Pools(const LevelView& level) {
    std::vector<engine::Bounds> pools;
    for (engine::Collider* c : level.sceneObject().GetComponentsInChildren<engine::Collider>())
        if (c->isTrigger() && c->isActiveAndEnabled() && c->sceneObject().tag() == "Water")
            pools.push_back(c->bounds());
    return pools;
}

} // namespace game
