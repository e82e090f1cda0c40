/*
 * Steps several routines in rotation from within one routine, keeping a flag for each that tells
 * whether it still has steps.
 */
#include "Utils/Async.h"

#include <algorithm>

namespace game::Async {

engine::Routine CoWait(std::vector<engine::Routine> enumerators) {
    const size_t count = enumerators.size();
    std::vector<bool> waiting(count, true);
    auto anyWaiting = [&waiting] { return std::find(waiting.begin(), waiting.end(), true) != waiting.end(); };
    if (!anyWaiting()) co_return;
    size_t idx = 0;
    while (true) {
        while (idx < count && !waiting[idx])
            ++idx;
        if (idx >= count) {
            if (!anyWaiting()) co_return;
            // Wrapping round does not yield, so skipping finished routines costs no frame.
            idx = 0;
            continue;
        }
        // A false result retires the routine, though that last call still uses up a frame.
        waiting[idx] = enumerators[idx].MoveNext();
        co_yield nullptr;
        ++idx;
    }
}

} // namespace game::Async
