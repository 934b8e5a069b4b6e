#pragma once
// Float helpers. Angles are in degrees; "remainder" is the C fmod remainder, which takes the sign of the
// dividend.

#include <limits>

namespace haul::framework::FloatExtensionMethods {

// The smallest positive float that can be told from zero.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// Nearest integer, a half going to the even neighbour. NaN gives 0; values beyond the int range saturate (a
// float-to-int conversion out of range would be undefined).
int RoundToInt(float f);
// min when f < min, else max when f > max, else f (also when min > max).
float Clamp(float f, float min, float max);
float Clamp01(float f);
float Abs(float f);
// |f| below / above kEpsilon.
bool IsEqualToZero(float floatA);
bool NotEqualToZero(float floatA);
// Into [-180, 180].
float Wrap180(float toWrap);
// r = remainder of toWrap / 1; r + 1 when r < 0 (so a tiny negative r can round up to 1).
float Wrap1(float toWrap);
// number - floor(number).
float GetFraction(float number);

}  // namespace haul::framework::FloatExtensionMethods
