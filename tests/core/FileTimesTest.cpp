/*
 * Checks the conversions between file times, local date fields and display text, and the test
 * whether a file's time lies within a given age. File times count units of 100 nanoseconds, so
 * 10000000 of them make a second. Expected values are built with utc(), while the conversion tests
 * switch the process to a fixed zone through ScopedTimeZone, so that a mix-up of local time and
 * UTC shows. The age tests pass their own "now", except the last one, which reads the clock.
 */
#include "core/FileTimes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vrx {
namespace {

os::FileTime utc(int year, int month, int day, int hour, int minute = 0)
{
    // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever
    // TZ says; mktime would make the expected values depend on the zone. For 1601 it yields
    // negative seconds, which toFileTime has to accept.
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return os::toFileTime(static_cast<std::int64_t>(timegm(&fields)));
}

// Sets the process's time zone for one test (POSIX rule strings need no zone database).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value at once; not every time function reads it
        // again by itself.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ and an empty one mean different things, so the flag, not an empty saved_,
        // decides whether the variable is removed.
        if (hadOld_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadOld_ = false;
};

TEST(FileTimeToText, WritesLocalTimeWithoutSeconds)
{
    {
        ScopedTimeZone zone("UTC0");
        // The extra 59 seconds must be dropped; rounding would show 14:04.
        EXPECT_EQ(FileTimeToText(utc(2026, 12, 15, 14, 3) + 59 * 10000000ULL), "15.12.2026 14:03");
        EXPECT_EQ(FileTimeToText(utc(1601, 1, 1, 0)), "01.01.1601 00:00");
    }
    // In a POSIX rule the number is what must be added to local time to reach UTC, hence the minus
    // sign for a zone in the east.
    ScopedTimeZone zone("XYZ-2");   // two hours east of UTC
    EXPECT_EQ(FileTimeToText(utc(2026, 12, 31, 23, 30)), "01.01.2027 01:30");
}

TEST(DateTimeToUtcFileTime, ConvertsLocalFieldsAndRejectsNonDates)
{
    ScopedTimeZone zone("XYZ-2");
    EXPECT_EQ(DateTimeToUtcFileTime({2026, 6, 1, 12, 0, 0, 0}), utc(2026, 6, 1, 10));
    // The last two fields are seconds and milliseconds: 1.5 s * 10000000 = 15000000 units.
    EXPECT_EQ(DateTimeToUtcFileTime({2026, 6, 1, 12, 0, 1, 500}), utc(2026, 6, 1, 10) + 15000000ULL);
    EXPECT_EQ(DateTimeToUtcFileTime({2028, 2, 29, 2, 0, 0, 0}), utc(2028, 2, 29, 0));
    // Out-of-range fields are refused, not carried over: 31 April does not become 1 May. The
    // failure value is 0, so callers must check for it before using the result.
    for (const LocalDateTime bad : {LocalDateTime{2026, 13, 1}, LocalDateTime{2026, 4, 31},
                                    LocalDateTime{2026, 2, 29}, LocalDateTime{2026, 1, 0},
                                    LocalDateTime{2026, 1, 1, 24}})
        EXPECT_EQ(DateTimeToUtcFileTime(bad), 0u) << bad.year << "-" << bad.month << "-" << bad.day;
}

// The amount is added to the file's date fields, and "now" is within as long as its year, month,
// day and hour do not come after the result. Because the fields are compared as they stand, an
// impossible date such as 31 February still works as a limit: 28 February 23:00 lies before it and
// 1 March 00:00 after it.
TEST(IsFileTimeWithin, ShiftsByItsUnitAndComparesToTheHour)
{
    // The numbers are the unit codes that the function takes.
    enum { H = 0, D = 1, W = 2, M = 3, Y = 4 };
    // Minutes do not count. A file of 14:50 with 0 hours is already out at 15:00, ten minutes
    // later, while one of 14:10 is still in at 14:59. A "now" earlier than the file's time counts
    // as within.
    struct Case {
        os::FileTime file;
        int unit, amount;
        os::FileTime now;
        bool within;
    } const cases[] = {
        // 0 hours: the same clock hour, not the next one
        {utc(2026, 3, 5, 14, 10), H, 0, utc(2026, 3, 5, 14, 59), true},
        {utc(2026, 3, 5, 14, 50), H, 0, utc(2026, 3, 5, 15, 0), false},
        {utc(2026, 3, 5, 14, 50), H, 0, utc(2026, 3, 5, 13, 0), true},
        // hours carry into days, days into months and years
        {utc(2026, 3, 5, 14), H, 10, utc(2026, 3, 6, 0, 30), true},
        {utc(2026, 3, 5, 14), H, 10, utc(2026, 3, 6, 1), false},
        {utc(2026, 1, 31, 20), H, 5, utc(2026, 2, 1, 1, 59), true},
        {utc(2026, 1, 31, 20), H, 5, utc(2026, 2, 1, 2), false},
        {utc(2026, 12, 31, 23), H, 25, utc(2027, 1, 2, 0), true},
        {utc(2026, 12, 31, 23), H, 25, utc(2027, 1, 2, 1), false},
        // days and weeks walk the month lengths
        {utc(2026, 1, 31, 10), D, 1, utc(2026, 2, 1, 10, 59), true},
        {utc(2026, 1, 31, 10), D, 1, utc(2026, 2, 1, 11), false},
        {utc(2026, 2, 28, 10), D, 1, utc(2026, 3, 1, 10), true},
        {utc(2026, 2, 28, 10), D, 1, utc(2026, 3, 1, 11), false},
        {utc(2028, 2, 28, 10), D, 1, utc(2028, 2, 29, 10), true},
        {utc(2028, 2, 28, 10), D, 1, utc(2028, 3, 1, 0), false},
        {utc(2026, 1, 1, 0), D, 365, utc(2027, 1, 1, 0), true},
        {utc(2026, 1, 1, 0), D, 365, utc(2027, 1, 1, 1), false},
        {utc(2026, 12, 28, 5), W, 1, utc(2027, 1, 4, 5), true},
        {utc(2026, 12, 28, 5), W, 1, utc(2027, 1, 4, 6), false},
        // months keep the day: 31 January + 1 month is "31 February"
        {utc(2026, 1, 31, 0), M, 1, utc(2026, 2, 28, 23), true},
        {utc(2026, 1, 31, 0), M, 1, utc(2026, 3, 1, 0), false},
        {utc(2026, 11, 15, 8), M, 14, utc(2028, 1, 15, 8), true},
        {utc(2026, 11, 15, 8), M, 14, utc(2028, 1, 15, 9), false},
        {utc(2026, 12, 10, 8), M, 12, utc(2027, 12, 10, 8), true},
        {utc(2026, 12, 10, 8), M, 1, utc(2027, 1, 10, 8), true},
        {utc(2026, 12, 10, 8), M, 1, utc(2027, 1, 10, 9), false},
        // years keep month and day: 29 February + 1 year is "29 February" of a common year
        {utc(2024, 2, 29, 0), Y, 1, utc(2025, 2, 28, 23), true},
        {utc(2024, 2, 29, 0), Y, 1, utc(2025, 3, 1, 0), false},
        // a negative amount counts as none
        {utc(2026, 3, 5, 14), D, -3, utc(2026, 3, 5, 14), true},
        {utc(2026, 3, 5, 14), D, -3, utc(2026, 3, 5, 15), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(IsFileTimeWithin(c.file, c.unit, c.amount, c.now), c.within) << "case " << i;
    }
}

// Whole four-year runs are skipped at once; the result must equal the month-by-month walk.
TEST(IsFileTimeWithin, HugeAmountsWalkTheSameCalendar)
{
    // 2026-03-05 + 3000 days = 2034-05-22 (every fourth year a leap year, as in the walk).
    EXPECT_TRUE(IsFileTimeWithin(utc(2026, 3, 5, 7), 1, 3000, utc(2034, 5, 22, 7)));
    // 3000 days are two four-year runs of 1461 days plus 78. The runs lead to 5 March 2034; then
    // 26 days reach the end of March, 30 more fill April and 22 remain for May.
    EXPECT_FALSE(IsFileTimeWithin(utc(2026, 3, 5, 7), 1, 3000, utc(2034, 5, 22, 8)));
    // One run leads to 31 January 2031, and the 29 days left must then cross a February of 28
    // days.
    EXPECT_TRUE(IsFileTimeWithin(utc(2027, 1, 31, 0), 1, 1461 + 29, utc(2031, 3, 1, 0)));
    EXPECT_FALSE(IsFileTimeWithin(utc(2027, 1, 31, 0), 1, 1461 + 29, utc(2031, 3, 1, 1)));
    // This many weeks make about 15 billion days, more than 32 bits can hold.
    EXPECT_TRUE(IsFileTimeWithin(utc(2026, 3, 5, 7), 2, 2147483647, utc(9999, 12, 31, 23)));
}

TEST(IsFileTimeWithin, UsesTheClockWithoutNow)
{
    const os::FileTime now = os::nowFileTime();
    // With one hour allowed the result holds even if the clock moves into the next hour between
    // the two calls; with 0 it could fail by chance.
    EXPECT_TRUE(IsFileTimeWithin(now, 0, 1));
    EXPECT_FALSE(IsFileTimeWithin(now - 3 * 3600 * 10000000ULL, 0, 1));
}

}  // namespace
}  // namespace vrx
