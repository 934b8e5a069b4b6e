/*
 * Rounds, clamps, tests and wraps single floats without keeping any state, mostly through floor
 * and fmod arithmetic.
 */
#include "framework/utils/float_extension_methods.h"

#include <climits>
#include <cmath>

namespace haul::framework {

int FloatExtensionMethods::RoundToInt(float f) {
    if (std::isnan(f)) return 0;
    // Independent of the current rounding mode: floor, then decide the half by hand. f - floor(f) is exact.
    const float low = std::floor(f);
    const float fraction = f - low;
    float rounded = low;
    // On a tie an odd floor moves up and an even one stays: 2.5 gives 2, 3.5 gives 4, and -2.5 has
    // floor -3, so it gives -2.
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(low, 2.0f) != 0.0f)) rounded = low + 1.0f;
    // INT_MAX has no exact float, so the upper test is >= 2^31; -2^31 itself fits an int and
    // passes the lower one.
    if (rounded >= 2147483648.0f) return INT_MAX;
    if (rounded < -2147483648.0f) return INT_MIN;
    return static_cast<int>(rounded);
}

float FloatExtensionMethods::Clamp(float f, float min, float max) {
    if (f < min) return min;
    if (f > max) return max;
    return f;
}

float FloatExtensionMethods::Clamp01(float f) {
    return Clamp(f, 0.0f, 1.0f);
}

float FloatExtensionMethods::Abs(float f) {
    return std::fabs(f);
}

bool FloatExtensionMethods::IsEqualToZero(float floatA) {
    return std::fabs(floatA) < kEpsilon;
}

bool FloatExtensionMethods::NotEqualToZero(float floatA) {
    return std::fabs(floatA) > kEpsilon;
}

float FloatExtensionMethods::Wrap180(float toWrap) {
    const float r = std::fmod(toWrap, 360.0f);
    // Both ends are kept: 540 leaves 180, while 270 becomes -90.
    if (r < -180.0f) return r + 360.0f;
    if (r > 180.0f) return r - 360.0f;
    return r;
}

float FloatExtensionMethods::Wrap1(float toWrap) {
    const float r = std::fmod(toWrap, 1.0f);
    return r < 0.0f ? r + 1.0f : r;
}

float FloatExtensionMethods::GetFraction(float number) {
    return number - std::floor(number);
}

}  // namespace haul::framework
