/*
 * Small number helpers are checked through tables of inputs and exact results, chosen at the
 * points where behaviour changes: halves, limits, wrap borders and the smallest float. The helpers
 * shown take values and return values with no shared state, so the cases can run in any order. The
 * angle table stores function pointers, which lets one loop cover five helpers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "framework/utils/bool_extension_methods.h"
#include "framework/utils/float_extension_methods.h"
#include "framework/utils/math_utils.h"

namespace haul::framework {
namespace {

namespace F = FloatExtensionMethods;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NumberHelpersTest, Bools) {
    EXPECT_FALSE(BoolExtensionMethods::Invert(true));
    EXPECT_TRUE(BoolExtensionMethods::Invert(false));
    EXPECT_EQ(1, BoolExtensionMethods::ToInt(true));
    EXPECT_EQ(0, BoolExtensionMethods::ToInt(false));
}

TEST(NumberHelpersTest, RoundToIntTakesHalvesToTheEvenNeighbour) {
    // Ties go to the even side, so 0.5 gives 0 and 1.5 gives 2, while the floats right next to 2.5
    // round normally. Values beyond the int range stop at its ends, 3e9 giving 2147483647, and NaN
    // gives 0.
    const struct {
        float input;
        int expected;
    } cases[] = {{0.5f, 0},   {1.5f, 2},       {2.5f, 2},        {-0.5f, 0},      {-1.5f, -2},
                 {-2.5f, -2}, {2.4999998f, 2}, {2.5000002f, 3},  {-7.3f, -7},     {1e9f, 1000000000},
                 {kNaN, 0},   {kInf, INT_MAX}, {-kInf, INT_MIN}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, F::RoundToInt(c.input)) << c.input;
}

TEST(NumberHelpersTest, ClampAndAbs) {
    EXPECT_EQ(2.0f, F::Clamp(5.0f, 1.0f, 2.0f));
    EXPECT_EQ(1.0f, F::Clamp(-5.0f, 1.0f, 2.0f));
    EXPECT_EQ(1.5f, F::Clamp(1.5f, 1.0f, 2.0f));
    EXPECT_EQ(3.0f, F::Clamp(0.0f, 3.0f, 1.0f));  // min above max: min wins below it
    // With swapped bounds the lower one is tested first: 0 is below 3 and becomes 3, while 5 is
    // not, so it is cut to the upper bound, 1.
    EXPECT_EQ(1.0f, F::Clamp(5.0f, 3.0f, 1.0f));
    EXPECT_EQ(0.0f, F::Clamp01(-0.1f));
    EXPECT_EQ(1.0f, F::Clamp01(1.1f));
    EXPECT_EQ(0.25f, F::Clamp01(0.25f));
    EXPECT_EQ(3.0f, F::Abs(-3.0f));
}

TEST(NumberHelpersTest, ZeroTestsUseTheSmallestPositiveFloat) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(F::IsEqualToZero(0.0f));
    EXPECT_TRUE(F::IsEqualToZero(-0.0f));
    // Both comparisons are strict, so at exactly this value the two tests are false together;
    // neither can replace the negation of the other.
    EXPECT_FALSE(F::IsEqualToZero(tiny));
    EXPECT_FALSE(F::NotEqualToZero(tiny));  // exactly epsilon: neither below nor above
    EXPECT_TRUE(F::NotEqualToZero(2 * tiny));
    EXPECT_TRUE(F::NotEqualToZero(-1e-30f));
    EXPECT_FALSE(F::NotEqualToZero(0.0f));
}

TEST(NumberHelpersTest, AngleWrapping) {
    // Wrap180 keeps the sign at the border: 540 gives 180 and -540 gives -180. WrapAngle shifts
    // just the high side, so 190 becomes -170 but -190 stays. UnwrapAngle lifts negatives alone:
    // -450 reduces to -90 and then becomes 270, while 400 is left as it is.
    const struct {
        const char* name;
        float (*fn)(float);
        float input;
        float expected;
    } cases[] = {
        {"Wrap180", F::Wrap180, 540, 180},
        {"Wrap180", F::Wrap180, -190, 170},
        {"Wrap180", F::Wrap180, 190, -170},
        {"Wrap180", F::Wrap180, -180, -180},
        {"Wrap180", F::Wrap180, 720, 0},
        {"Wrap180", F::Wrap180, -540, -180},
        {"Wrap1", F::Wrap1, 1.25f, 0.25f},
        {"Wrap1", F::Wrap1, -0.25f, 0.75f},
        {"Wrap1", F::Wrap1, 2.0f, 0.0f},
        {"GetFraction", F::GetFraction, 2.75f, 0.75f},
        {"GetFraction", F::GetFraction, -2.25f, 0.75f},
        {"WrapAngle", MathUtils::WrapAngle, -190, -190},
        {"WrapAngle", MathUtils::WrapAngle, 190, -170},
        {"WrapAngle", MathUtils::WrapAngle, 540, 180},
        {"WrapAngle", MathUtils::WrapAngle, -370, -10},
        {"UnwrapAngle", MathUtils::UnwrapAngle, -90, 270},
        {"UnwrapAngle", MathUtils::UnwrapAngle, 45, 45},
        {"UnwrapAngle", MathUtils::UnwrapAngle, 400, 400},
        {"UnwrapAngle", MathUtils::UnwrapAngle, -450, 270},
    };
    // The float comparison allows a few units in the last place, since wrapping can leave a
    // rounding error.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, c.fn(c.input)) << c.name << "(" << c.input << ")";
}

}  // namespace
}  // namespace haul::framework
