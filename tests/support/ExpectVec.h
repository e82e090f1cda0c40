#pragma once
// Compares two vectors component by component within a tolerance.
#include "core/Vec3.h"

#include <gtest/gtest.h>

inline void ExpectVec(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
