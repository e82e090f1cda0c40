#pragma once
// The root of every level template: knows the goal and the people of the level, advances them
// once per physics step and collects the people who died in that step (in the people's order),
// and clears their per-step flags at the end of the step.
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Vec3.h"
#include "game/GoalView.h"
#include "resources/FieldList.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

class HumanView;

class LevelView : public engine::Component {
public:
    /// Once, right after the level is cloned: sets the goal up and finds the people.
    void Initialize();
    /// First thing in every physics step: the goal, then every person in order.
    void ManualUpdate();
    /// Near the end of every physics step: the goal's late step, the hit list emptied, the
    /// people's per-step flags cleared.
    void ManualLateUpdate();

    bool justGoaled() const;
    bool goaled() const;
    /// The people who died in this step, in the order of humans().
    const std::vector<HumanView*>& hitHumans() const { return _hitHumans; }
    /// The level's people in hierarchy order (a person destroyed on its own resolves to null).
    const std::vector<engine::Ref<HumanView>>& humans() const { return _humans; }
    /// The first of humans() other than `self`, active, under `parent` and nearer than
    /// `distance` to `point` (by its position now), or null. People starting together share one
    /// grid of the level's people, built at the first question of a frame, so a level's start
    /// costs in proportion to its people rather than to their square.
    HumanView* FirstNeighbour(const HumanView& self, const engine::Transform& parent, engine::Vec3 point,
                              float distance) const;
    GoalView* goal() const { return _goal.get(); }
    void SetGoal(GoalView* goal) { _goal = goal; }

    static void DeclareFields(engine::FieldList<LevelView>& f);

private:
    engine::Ref<GoalView> _goal;
    std::vector<HumanView*> _hitHumans;
    std::vector<engine::Ref<HumanView>> _humans;
    // FirstNeighbour's grid: (cell key, index in _humans), sorted; the frame and cell size it
    // was built for.
    mutable std::vector<std::pair<uint64_t, uint32_t>> _neighbourCells;
    mutable uint64_t _neighbourFrame = ~uint64_t{0};
    mutable float _neighbourCellSize = 0.0f;
};

} // namespace game
