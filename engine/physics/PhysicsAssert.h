#pragma once
// Checks of the physics world's own bookkeeping (entries and their back-pointers, objects
// registered once). A failure is a programmer error: debug builds stop at once with the
// message; release builds (NDEBUG) compile the checks away.
#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define PHYSICS_ASSERT(condition, message) ((void)0)
#else
#define PHYSICS_ASSERT(condition, message)                                                                   \
    ((condition) ? (void)0 : ::engine::physics::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif

namespace engine::physics {

[[noreturn]] inline void AssertFailed(const char* condition, const char* message, const char* file,
                                      int line) {
    std::fprintf(stderr, "[Physics] %s:%d: %s (%s)\n", file, line, message, condition);
    std::abort();
}

} // namespace engine::physics
