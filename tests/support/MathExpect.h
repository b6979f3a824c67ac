/*
 * Compares vectors component by component, so two points can pass although their distance is
 * slightly more than the tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Vector3.h"

// EXPECT_TRUE(Near(a, b)): every component within tolerance, with both vectors in the message.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-4f) {
    // A difference equal to the tolerance still passes. A NaN component fails, because comparisons
    // with NaN are false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
