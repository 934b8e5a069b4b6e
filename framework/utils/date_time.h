#pragma once
// A local date and time as a tick count: units of 100 ns since midnight at the start of January 1 of year 1
// (proleptic Gregorian calendar). This is the form in which timestamps are kept in the save store.

#include <cstdint>
#include <functional>

namespace haul::framework {

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // Ticks of 1970-01-01 00:00.
    static constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

    int64_t Ticks = 0;

    static constexpr DateTime FromTicks(int64_t ticks) { return DateTime{ticks}; }
    // Month 1..12, day 1..31; no range checks beyond what the calendar arithmetic needs.
    static DateTime FromCivil(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                              int second = 0);
    // The device's current local date and time.
    static DateTime Now();

    DateTime AddSeconds(double seconds) const;

    auto operator<=>(const DateTime&) const = default;
};

// (later - earlier) in seconds / in days, with fraction; exact for any pair a clock can produce, and free of
// overflow for any pair of stored values (a corrupt timestamp must not make the arithmetic undefined).
double SecondsBetween(int64_t earlierTicks, int64_t laterTicks);
double DaysBetween(int64_t earlierTicks, int64_t laterTicks);

// Where the time services read "now"; tests put a fixed clock here.
using LocalClock = std::function<DateTime()>;

}  // namespace haul::framework
