/*
 * Starts all the routines before waiting on any, so waits of 1, 3 and 2 seconds take 3, not 6.
 */
#include "game/Async.h"

namespace game::Async {

engine::Routine CoWait(engine::Component& owner, std::vector<engine::Routine> enumerators) {
    std::vector<engine::RoutineHandle> handles;
    for (auto& e : enumerators)
        handles.push_back(owner.StartRoutine(std::move(e)));
    for (const auto& h : handles)
        if (h.IsRunning()) co_yield h;
}

} // namespace game::Async
