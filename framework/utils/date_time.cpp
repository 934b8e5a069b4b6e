/*
 * Builds tick counts from calendar fields and the system clock, and measures the span between two
 * of them. Now goes through FromCivil with local calendar fields, so its ticks follow local wall
 * time, not UTC.
 */
#include "framework/utils/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace haul::framework {
namespace {

// (later - earlier) in ticks as a double, without signed overflow.
double TickDifference(int64_t earlier, int64_t later) {
    int64_t difference;
    // Present-day ticks lie above 2^53, where a double holds only multiples of 128, so the
    // subtraction is done in integers first. Converting each side beforehand is left for pairs
    // whose difference overflows.
    if (!__builtin_sub_overflow(later, earlier, &difference)) return static_cast<double>(difference);
    return static_cast<double>(later) - static_cast<double>(earlier);
}

}  // namespace

DateTime DateTime::FromCivil(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    const int64_t days = static_cast<int64_t>(date.time_since_epoch().count());
    // The time of day is a plain sum, so hour 25 becomes 01:00 of the next day.
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return DateTime{kUnixEpochTicks + days * kTicksPerDay + seconds * kTicksPerSecond};
}

DateTime DateTime::Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &local);
    DateTime date =
        FromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec);
    // The calendar fields stop at whole seconds; the rest is added here at 100 ns per tick, so
    // 123456789 ns adds 1234567 ticks.
    date.Ticks += now.tv_nsec / 100;
    return date;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest tick; negative seconds go back in time.
    return DateTime{Ticks +
                    static_cast<int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)))};
}

double SecondsBetween(int64_t earlierTicks, int64_t laterTicks) {
    return TickDifference(earlierTicks, laterTicks) / static_cast<double>(DateTime::kTicksPerSecond);
}

double DaysBetween(int64_t earlierTicks, int64_t laterTicks) {
    return TickDifference(earlierTicks, laterTicks) / static_cast<double>(DateTime::kTicksPerDay);
}

}  // namespace haul::framework
