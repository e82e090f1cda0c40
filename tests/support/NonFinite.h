#pragma once
// Non-finite floats for the tests of what the engine does with bad numbers.
#include <limits>

inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float Inf = std::numeric_limits<float>::infinity();
