#pragma once
// Whether two vectors are close, axis by axis; a failure names the axis.

#include <gtest/gtest.h>

#include "platform/engine/core/math.h"

namespace haul::test {

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

}  // namespace haul::test
