#pragma once
// Compares two colours channel by channel, alpha included, within a tolerance.
#include "core/Color.h"

#include <gtest/gtest.h>

inline void ExpectColor(engine::Color actual, engine::Color expected, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}
