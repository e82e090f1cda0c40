#pragma once
// Measures a level's space from its geometry once, at set-up: the course (everything solid the
// ball can roll on or hit, the goal left out) and the goal's volume. Courses of any shape and
// length are measured the same way; nothing here knows the game's own levels.
#include "core/Bounds.h"

#include <optional>
#include <vector>

namespace game {

class LevelView;
class GoalView;

struct LevelBounds {
    /// The world box around the level's enabled solid colliders outside its goal; nullopt for a
    /// level with nothing solid.
    static std::optional<engine::Bounds> Course(const LevelView& level);
    /// The world box around the enabled trigger volumes that report to the goal's entrance (on
    /// the entrance's object, or on a body there); nullopt when none does.
    static std::optional<engine::Bounds> Goal(const GoalView& goal);
    /// The world boxes of the level's enabled trigger volumes tagged "Water": its pools.
    static std::vector<engine::Bounds> Pools(const LevelView& level);
};

} // namespace game
