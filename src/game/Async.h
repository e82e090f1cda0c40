#pragma once
#include "core/Component.h"
#include "routines/Routine.h"

#include <vector>

namespace game::Async {

/// Starts every routine on `owner`'s scheduler at once and ends when the last has finished.
/// Ending the wait early does not stop the routines it started.
engine::Routine CoWait(engine::Component& owner, std::vector<engine::Routine> enumerators);

} // namespace game::Async
