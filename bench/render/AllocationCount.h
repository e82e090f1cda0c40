#pragma once
// Heap allocations made in this process so far (every operator new counts), so that a
// benchmark can report what one frame allocates.
#include <cstdint>

namespace renderbench {

uint64_t AllocationCount();

} // namespace renderbench
