#pragma once
// For EXPECT_TRUE(Near(a, b)) on positions: names both vectors when they differ.
#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace qv::test {

inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    if (glm::length(a - b) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

} // namespace qv::test
