/*
 * Hands routines to the agent, looking it up afresh on every start.
 */
#include "Utils/RoutineDelegator.h"

namespace game {

engine::RoutineHandle RoutineDelegator::Start(engine::Routine routine) {
    engine::Component* agent = _agent.get();
    if (!agent) return {};
    return agent->StartRoutine(std::move(routine));
}

} // namespace game
