#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "routines/Routine.h"

namespace game {

/// Starts routines on one component, so plain objects can run routines that end with it.
class RoutineDelegator {
public:
    explicit RoutineDelegator(engine::Component& agent) : _agent(&agent) {}

    /// Starts the routine on the agent; a destroyed agent starts nothing (empty handle).
    engine::RoutineHandle Start(engine::Routine routine);

private:
    engine::Ref<engine::Component> _agent;
};

} // namespace game
