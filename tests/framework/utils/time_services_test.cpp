/*
 * Covers the updater list, a detector for gaps in time, a day counter and the tick arithmetic
 * under them. Control runs from UpdateFromMono to the detector and on to its handlers. The
 * detector compares a clock function with the time last saved in the store, so tests move the
 * clock by changing a field and wait for nothing. The delta given to an update plays no part in
 * measuring a gap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/persistence/savable_api.h"
#include "framework/utils/daily_detector.h"
#include "framework/utils/date_time.h"
#include "framework/utils/missing_detector.h"
#include "framework/utils/time_service.h"
#include "tests/framework/persistence/recording_file.h"

namespace haul::framework {
namespace {

constexpr int64_t kSecond = DateTime::kTicksPerSecond;

struct Updater : IUpdater {
    explicit Updater(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
    void OnUpdate(float deltaTime) override {
        Log.push_back(Name);
        LastDelta = deltaTime;
        if (Then) {
            // The action is moved to a local before it runs, so it serves one update and may
            // itself change the updater list or set a new Then.
            auto then = std::move(Then);
            then();
        }
    }
    std::vector<std::string>& Log;
    std::string Name;
    float LastDelta = 0;
    std::function<void()> Then;
};

struct Handler : IMissingHandler {
    void OnMissing(double secondMissing) override { Gaps.push_back(secondMissing); }
    std::vector<double> Gaps;
};

class TimeServicesTest : public ::testing::Test {
protected:
    // A fixed noon as the starting time keeps the results independent of when the tests run.
    TimeServicesTest()
        : _store(SavableContext{"/data/save.bin"}, std::make_shared<test::RecordingFile>()),
          _now(DateTime::FromCivil(2024, 3, 10, 12, 0, 0)) {}

    // The function reads _now when it is called, so a detector built earlier sees later changes.
    // It holds this and must not outlive the fixture.
    LocalClock Clock() {
        return [this] { return _now; };
    }

    SavableAPI _store;
    DateTime _now;
};

TEST(TimeServiceTest, CallsUpdatersInOrderReReadingTheListEveryStep) {
    std::vector<std::string> log;
    TimeService service;
    Updater a(log, "a"), b(log, "b"), c(log, "c"), late(log, "late");
    service.Register(&a);
    service.Register(&b);
    service.Register(&c);
    service.UpdateFromMono(0.5f);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
    EXPECT_EQ(0.5f, c.LastDelta);

    log.clear();
    a.Then = [&] { service.Register(&late); };  // registered during the pass: runs in the same pass
    service.UpdateFromMono(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "late"}), log);

    log.clear();
    a.Then = [&] { service.UnRegister(&a); };  // removal shifts the list: b is skipped in this pass
    // The list is a, b, c, late. Once a leaves index 0, b moves into that place while the pass
    // goes on to index 1, which is now c.
    service.UpdateFromMono(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "c", "late"}), log);

    log.clear();
    service.Register(&c);  // duplicates are allowed; UnRegister takes the first
    service.UnRegister(&c);
    // Registering c again makes the list b, c, late, c. Removing the first c leaves b, late, c.
    service.UpdateFromMono(0.1f);
    EXPECT_EQ((std::vector<std::string>{"b", "late", "c"}), log);
}

TEST_F(TimeServicesTest, MissingDetectorReportsGapsAboveOneSecondOnce) {
    TimeService service;
    // 4 is the store key for the detector's last time, the same key the checks below read.
    MissingDetector detector(_store, service, 4, Clock());
    Handler handler;
    detector.Register(&handler);

    service.UpdateFromMono(0.016f);  // empty store: nothing to compare with
    EXPECT_TRUE(handler.Gaps.empty());
    EXPECT_EQ(_now.Ticks, _store.GetLong(4, 0));

    // The limit is strict: a gap of exactly one second is quiet and one tick more fires. The steps
    // add up on one clock but do not accumulate as gaps, because each tick stores the new time. A
    // clock set back gives a negative gap, which is not reported.
    const struct {
        const char* name;
        int64_t advanceTicks;
        bool fires;
    } steps[] = {
        {"exactly one second", kSecond, false},      {"a frame", kSecond / 60, false},
        {"ninety seconds away", 90 * kSecond, true}, {"the tick after", kSecond / 60, false},
        {"just over a second", kSecond + 1, true},   {"clock set back an hour", -3600 * kSecond, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        handler.Gaps.clear();
        _now.Ticks += step.advanceTicks;
        service.UpdateFromMono(0.016f);
        ASSERT_EQ(step.fires ? 1u : 0u, handler.Gaps.size());
        if (step.fires) {
            EXPECT_DOUBLE_EQ(static_cast<double>(step.advanceTicks) / kSecond, handler.Gaps[0]);
        }
        EXPECT_EQ(_now.Ticks, _store.GetLong(4, 0));  // the new time is stored every tick
    }
}

TEST_F(TimeServicesTest, MissingDetectorFindsTheGapLeftInTheStoreByAnEarlierRun) {
    _store.SaveLong(9, _now.AddSeconds(-90).Ticks);
    TimeService service;
    MissingDetector detector(_store, service, 9, Clock());
    Handler first, second;
    detector.Register(&first);
    detector.Register(&second);
    detector.Register(&first);
    detector.UnRegister(&first);
    // The update's own delta is 0 and the reported gap is still 90 seconds, taken from the stored
    // time and the clock.
    service.UpdateFromMono(0);
    EXPECT_EQ((std::vector<double>{90.0}), second.Gaps);
    EXPECT_EQ((std::vector<double>{90.0}), first.Gaps);  // one registration left
}

TEST_F(TimeServicesTest, MissingDetectorSurvivesACorruptStoredTime) {
    _store.SaveLong(9, INT64_MIN);  // a difference that does not fit in 64 bits
    TimeService service;
    MissingDetector detector(_store, service, 9, Clock());
    Handler handler;
    detector.Register(&handler);
    service.UpdateFromMono(0);
    ASSERT_EQ(1u, handler.Gaps.size());
    // The true gap is about 9.86e18 ticks, or 9.86e11 seconds. The bound also accepts 9.22e11, the
    // most that 64 bits can hold, while a wrapped difference would be negative and fire nothing.
    EXPECT_GT(handler.Gaps[0], 9e11);
}

TEST_F(TimeServicesTest, ADestroyedDetectorLeavesTheService) {
    TimeService service;
    {
        MissingDetector detector(_store, service, 1, Clock());
        EXPECT_EQ(1u, service.Count());
    }
    EXPECT_EQ(0u, service.Count());
    // If the destructor had left its entry behind, this update would call a destroyed detector.
    service.UpdateFromMono(0);
}

TEST_F(TimeServicesTest, DailyDetectorRoundsDaysHalfToEven) {
    DailyDetector daily(_store, 3);
    const DateTime start = _now;
    // The first query on an empty store fixes the start, so it has to come before the table below.
    EXPECT_EQ(0, daily.GetCurrentDay(start));  // empty store: now becomes the start
    EXPECT_EQ(start.Ticks, _store.GetLong(3, 0));

    // Halves go to the even day: 12 hours is 0.5 and gives 0, 36 hours is 1.5 and gives 2, 60
    // hours is 2.5 and also gives 2, 84 hours is 3.5 and gives 4. Negative spans follow the same
    // rule, so -1.5 gives -2.
    const struct {
        double hours;
        int day;
    } cases[] = {{0, 0},  {11.9, 0}, {12, 0}, {12.1, 1}, {24, 1},
                 {36, 2}, {60, 2},   {84, 4}, {-12, 0},  {-36, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.day, daily.GetCurrentDay(start.AddSeconds(c.hours * 3600))) << c.hours << " hours";
    }

    // This moves the stored start by 48 hours, so 72 hours after the old start counts as day 1.
    daily.SetCurrentDay(start.AddSeconds(48 * 3600.0));
    EXPECT_EQ(0, daily.GetCurrentDay(start.AddSeconds(48 * 3600.0)));
    EXPECT_EQ(1, daily.GetCurrentDay(start.AddSeconds(72 * 3600.0)));
}

TEST(DateTimeTest, TicksCountFromYearOne) {
    EXPECT_EQ(0, DateTime::FromCivil(1, 1, 1).Ticks);
    // 719162 days lie between year 1 and 1970, each of 864000000000 ticks.
    EXPECT_EQ(621355968000000000, DateTime::FromCivil(1970, 1, 1).Ticks);
    EXPECT_EQ(DateTime::FromCivil(2000, 3, 1).Ticks - DateTime::FromCivil(2000, 2, 28).Ticks,
              2 * DateTime::kTicksPerDay);  // 2000 was a leap year
    EXPECT_EQ(DateTime::FromCivil(2024, 1, 2, 3, 4, 5).Ticks,
              DateTime::FromCivil(2024, 1, 2).Ticks + (3 * 3600 + 4 * 60 + 5) * kSecond);

    // Now is a local time of this century, close to the system clock give or take the zone offset.
    const DateTime now = DateTime::Now();
    EXPECT_GT(now, DateTime::FromCivil(2020, 1, 1));
    EXPECT_LT(now, DateTime::FromCivil(2200, 1, 1));
    EXPECT_EQ(0.5, SecondsBetween(0, kSecond / 2));
    // Both functions measure from the first argument to the second, so going from day 3 back to
    // day 1.5 is negative.
    EXPECT_EQ(-1.5, DaysBetween(DateTime::kTicksPerDay * 3, DateTime::kTicksPerDay * 3 / 2));
}

}  // namespace
}  // namespace haul::framework
