/*
 * Pins the exact text of the money and time formatters with tables of input and expected output.
 * The money rows sit on both sides of each change of form, where rounding, truncation and the
 * place of the sign differ. The clock table sends one number of seconds through four formatters,
 * which shows that they share the same rounding, dropping of days and treatment of NaN. Each row
 * is traced by its name or input, so a failure tells which one broke.
 */
#include "framework/utils/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace haul::framework {
namespace {

namespace S = StringUtils;

TEST(StringUtilsTest, IntAmountsByMagnitude) {
    // The K and M forms write the number with group separators and cut the end off: 12345 becomes
    // "12,345" and loses two characters for "12,3", and 1234567 becomes "1,234,567" and loses six
    // for "1,2". The B form divides and rounds instead, hence its decimal point. The sign follows
    // the symbol in the plain form and precedes it in the others. The smallest int has no positive
    // counterpart in an int, so its row checks that the magnitude is still right.
    const struct {
        const char* name;
        int input;
        const char* expected;
    } cases[] = {
        {"zero", 0, "$0"},
        {"largest plain", 999, "$999"},
        {"negative plain", -999, "$-999"},
        {"first thousand", 1000, "$1,0K"},
        {"thousands keep the group separator", 12345, "$12,3K"},
        {"the cut truncates", 999999, "$999,9K"},
        {"first million", 1000000, "$1,0M"},
        {"millions", 1234567, "$1,2M"},
        {"largest million form", 999999999, "$999,9M"},
        {"first billion", 1000000000, "$1.0B"},
        {"billions round half away from zero", 1250000000, "$1.3B"},
        {"just below a half", 1249999999, "$1.2B"},
        {"largest int", INT_MAX, "$2.1B"},
        {"negative thousands", -12345, "-$12,3K"},
        {"negative millions", -1000000, "-$1,0M"},
        {"smallest int", INT_MIN, "-$2.1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::ToKMB(c.input), c.expected);
    }
}

TEST(StringUtilsTest, AnotherCurrencySymbolTakesThePlaceOfTheDollarInEveryForm) {
    // A symbol of several bytes must not be cut by the K and M forms, which cut from the end.
    const struct {
        int input;
        const char* expected;
    } cases[] = {
        {22, "€22"},         {-5, "€-5"},        {12345, "€12,3K"},
        {-12345, "-€12,3K"}, {1234567, "€1,2M"}, {1250000000, "€1.3B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(S::ToKMB(c.input, "€"), c.expected);
    }
}

TEST(StringUtilsTest, FloatAmountsByThreshold) {
    // The very next float above 1e11, 8192 higher at this size, so this row and the one for 1e11
    // itself enclose the threshold with no value between them.
    const float aboveT = std::nextafter(1e11f, 1e12f);
    // The row is chosen from the unrounded value and the number is rounded afterwards. 999.7 is
    // above 999 and rounds to 1000, giving "1,0K"; 999.2 is above it too but rounds to 999, which
    // is too short for the K form and is shown whole. Plain amounts round down instead, so -0.5
    // gives -1. From T on, a unit starts at a tenth of itself: 2e14 / 1e15 is 0.2Q. W is the last
    // unit, so the largest float reads 3.403e38 / 1e36 = 340.3W.
    const struct {
        const char* name;
        float input;
        const char* expected;
    } cases[] = {
        {"plain rounds down", 12.7f, "$12"},
        {"negative plain rounds down", -0.5f, "$-1"},
        {"zero", 0.0f, "$0"},
        {"999 is not above its threshold", 999.0f, "$999"},
        {"the K form rounds first", 999.7f, "$1,0K"},
        {"a half rounds up", 999.5f, "$1,0K"},
        {"rounding back below the K row shows the whole number", 999.2f, "$999"},
        {"the same below zero", -999.2f, "$-999"},
        {"thousands", 12345.6f, "$12,3K"},
        {"999,999 takes the K row", 999999.0f, "$999,9K"},
        {"rounding back below the M row shows the K form", 999999.25f, "$999,9K"},
        {"the M form rounds first", 999999.5f, "$1,0M"},
        {"exactly a billion takes the M row", 1e9f, "$1,000,0M"},
        {"billions", 5e10f, "$50.0B"},
        {"an exact half rounds away from zero", 1.25e9f, "$1.3B"},
        {"the T threshold itself still takes the B row", 1e11f, "$100.0B"},
        {"just above the T threshold", aboveT, "$0.1T"},
        {"T counts from a tenth of its unit", 5e11f, "$0.5T"},
        {"negative T", -5e11f, "-$0.5T"},
        {"Q", 2e14f, "$0.2Q"},
        {"P", 3e17f, "$0.3P"},
        {"A", 4e20f, "$0.4A"},
        {"L", 5e23f, "$0.5L"},
        {"Z", 6e26f, "$0.6Z"},
        {"Y", 7e29f, "$0.7Y"},
        {"E", 8e32f, "$0.8E"},
        {"W", 9e35f, "$0.9W"},
        {"largest float", std::numeric_limits<float>::max(), "$340.3W"},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {"infinity", std::numeric_limits<float>::infinity(), "∞"},
        {"negative infinity", -std::numeric_limits<float>::infinity(), "-∞"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::ToKMB(c.input), c.expected);
    }
}

TEST(StringUtilsTest, ClockForms) {
    // Seconds are rounded to a millisecond first and then split into truncated parts. 59.9996
    // becomes 60.000 and shows a full minute, while 59.9994 becomes 59.999 and shows 59 seconds.
    // 90000 is a day of 86400 plus 3600, so just one hour is left. An input that is too large is
    // held at the longest span, whose days are dropped as well.
    const struct {
        const char* name;
        float input;
        const char* oneLine;
        const char* hourMinutes;
        const char* withSeconds;
        const char* twoLines;
    } cases[] = {
        {"an hour, two minutes, five seconds", 3725, "01:02", "01H:02m", "01:02:05",
         "01 Hours \n 02 Minutes"},
        {"zero", 0, "00:00", "00H:00m", "00:00:00", "00 Hours \n 00 Minutes"},
        {"the day is dropped", 90000, "01:00", "01H:00m", "01:00:00", "01 Hours \n 00 Minutes"},
        {"last second of a day", 86399, "23:59", "23H:59m", "23:59:59", "23 Hours \n 59 Minutes"},
        {"rounds up to the next millisecond", 59.9996f, "00:01", "00H:01m", "00:01:00",
         "00 Hours \n 01 Minutes"},
        {"parts are truncated", 59.9994f, "00:00", "00H:00m", "00:00:59", "00 Hours \n 00 Minutes"},
        {"negative parts keep their sign", -3725, "-01:-02", "-01H:-02m", "-01:-02:-05",
         "-01 Hours \n -02 Minutes"},
        {"beyond the longest span", 1e30f, "02:48", "02H:48m", "02:48:05", "02 Hours \n 48 Minutes"},
        {"NaN counts as zero", std::numeric_limits<float>::quiet_NaN(), "00:00", "00H:00m", "00:00:00",
         "00 Hours \n 00 Minutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::ToDateFromSecondsOneLine(c.input), c.oneLine);
        EXPECT_EQ(S::ToDateHourMinutes_Format1(c.input), c.hourMinutes);
        EXPECT_EQ(S::ToDateFromSecondsOneLineWithSeconds(c.input), c.withSeconds);
        EXPECT_EQ(S::ToDateFromSecondsTwoLines(c.input), c.twoLines);
    }
}

TEST(StringUtilsTest, MinutesForm) {
    // The count is the rounded seconds divided by 60, with as many digits as the result needs: 150
    // / 60 is 2.5. Singular "1 minute" stands for anything above zero but short of a full minute,
    // whereas exactly one minute goes through the general form and keeps the plural. Negative
    // input skips the singular form, so -30 gives -0.5.
    const struct {
        const char* name;
        float input;
        const char* expected;
    } cases[] = {
        {"a fraction is shown as it is", 150, "2.5 minutes"},
        {"one minute keeps the plural", 60, "1 minutes"},
        {"zero", 0, "0 minutes"},
        {"less than a minute", 30, "1 minute"},
        {"a single millisecond", 0.001f, "1 minute"},
        {"rounds to a whole minute first", 59.9996f, "1 minutes"},
        {"just under a minute", 59.9994f, "1 minute"},
        {"no fixed number of decimals", 80, "1.3333333333333333 minutes"},
        {"large counts stay in plain digits", 6e9f, "100000000 minutes"},
        {"negative", -30, "-0.5 minutes"},
        {"tiny negatives take the exponent form", -0.001f, "-1.6666666666666667E-05 minutes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::ToDateMinutes_Format1(c.input), c.expected);
    }
}

}  // namespace
}  // namespace haul::framework
