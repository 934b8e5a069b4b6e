#pragma once
// Short display texts for numbers: money amounts in a compact dollar form (ToKMB) and durations given in
// seconds in clock-like forms.
//
// Every text is written with the en-US number rules, also where a text would follow the device's culture:
// "$" before the amount, "," between groups of three digits, "." before decimals and "-" for negatives. The
// rules are built in, so the texts are the same on every machine and need no locale data installed.
//
// ToKMB(int), by magnitude:
//   up to 999             "$" and the number:                 999 -> $999, -5 -> $-5
//   1,000 .. 999,999      the dollar text without its last two characters, then "K": 12,345 -> $12,3K
//   1,000,000 .. 999,999,999  the dollar text without its last six characters, then "M": 1,234,567 -> $1,2M
//   beyond                billions with one decimal (half away from zero), then "B": 1,250,000,000 -> $1.3B
// The comma left standing in the K and M forms is the group separator, not a decimal point. Negative amounts
// in the K, M and B forms put the sign in front of the dollar, as en-US money texts do: -12,345 -> -$12,3K.
//
// ToKMB(float) tests from the top, a row applying above its threshold or below its negative:
//   10^35 W, 10^32 E, 10^29 Y, 10^26 Z, 10^23 L, 10^20 A, 10^17 P, 10^14 Q, 10^11 T: the amount in units
//     of ten times the threshold, one decimal, then the letter (5e11 -> $0.5T);
//   10^9 B: billions, one decimal (5e10 -> $50.0B);
//   999,999: the M form of the amount rounded to a whole number (half away from zero);
//   999: the K form of the rounded amount (999.7 -> $1,0K);
//   otherwise "$" and the amount rounded down (12.7 -> $12, -0.5 -> $-1).
// An amount that rounds back below its row (999.2 rounds to 999, 999,999.4 to 999,999) is shown like that
// whole number in ToKMB(int) ($999, $999,9K): cutting its dollar text would drop digits of the number itself.
// NaN gives "NaN" and the infinities "∞" and "-∞".
//
// Durations: the seconds are rounded to the nearest millisecond (half away from zero); the forms use the
// whole hours within the day (days are dropped), minutes within the hour and seconds within the minute, each
// written with at least two digits. Values beyond about 29,000 years are held at that limit and NaN counts as
// zero.

#include <string>
#include <string_view>

namespace haul::framework::StringUtils {

std::string ToKMB(int num);
std::string ToKMB(float num);
// ToKMB(int) with another currency symbol in place of "$" (the one the player's strings give).
std::string ToKMB(int num, std::string_view currencySymbol);

// "HH:MM": 3,725 s -> "01:02".
std::string ToDateFromSecondsOneLine(float num);
// Hours, "H:", minutes, "m": 3,725 s -> "01H:02m".
std::string ToDateHourMinutes_Format1(float num);
// "1 minute" for less than a minute (but more than none), else the total minutes with their fraction, in
// the shortest form that reads back exactly, and " minutes": 150 s -> "2.5 minutes", 60 s -> "1 minutes".
std::string ToDateMinutes_Format1(float num);
// "HH:MM:SS": 3,725 s -> "01:02:05".
std::string ToDateFromSecondsOneLineWithSeconds(float num);
// "HH Hours \n MM Minutes" (with a line break): 3,725 s -> "01 Hours \n 02 Minutes".
std::string ToDateFromSecondsTwoLines(float num);

}  // namespace haul::framework::StringUtils
