#pragma once
#include "routines/Routine.h"

#include <vector>

namespace game::Async {

/// Advances the routines itself, one step of one routine per frame, taking the unfinished
/// ones in turn; ends when every routine has run out. What they yield is ignored.
engine::Routine CoWait(std::vector<engine::Routine> enumerators);

} // namespace game::Async
