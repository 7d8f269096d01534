// The easing curves: ends, known points, monotony and clamping.
#include "platform/tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace qv {
namespace {

// Checks Evaluate against a table of curves, with one run of the parameterised test for each row.
// A row holds an ease and its expected values at a quarter and half way, and the same body then
// tests ends, rise and clamping.
struct EaseCase {
    const char* name;
    Ease ease;
    float quarter; // value at 0.25
    float half;    // value at 0.5
};

class EaseCurves : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurves, StartsAtZeroEndsAtOneAndRisesThroughKnownPoints) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-5f);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    float last = 0.0f;
    // Compares neighbouring samples 0.01 apart, so a curve that overshoots and comes back fails
    // here even when its known points are right. Equal neighbours pass.
    for (int i = 1; i <= 100; ++i) {
        const float v = Evaluate(c.ease, i / 100.0f);
        EXPECT_GE(v, last) << "at " << i / 100.0f;
        last = v;
    }
    // Progress outside 0..1 (and NaN) never drives a value past its ends.
    EXPECT_FLOAT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Expected values are worked out apart from Evaluate. At 0.25, OutQuad gives 1 - 0.75 * 0.75 =
// 0.4375 and InOutCubic gives 4 * 0.25^3 = 0.0625. The row name becomes the test name suffix, so
// it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Tween, EaseCurves,
    ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f},
                      EaseCase{"InQuad", Ease::InQuad, 0.0625f, 0.25f},
                      EaseCase{"OutQuad", Ease::OutQuad, 0.4375f, 0.75f},
                      EaseCase{"InSine", Ease::InSine, 1.0f - std::cos(0.125f * 3.14159265f),
                               1.0f - std::cos(0.25f * 3.14159265f)},
                      EaseCase{"OutSine", Ease::OutSine, std::sin(0.125f * 3.14159265f),
                               std::sin(0.25f * 3.14159265f)},
                      EaseCase{"OutCubic", Ease::OutCubic, 1.0f - 0.421875f, 0.875f},
                      EaseCase{"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace qv
