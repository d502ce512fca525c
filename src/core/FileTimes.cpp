/*
 * Converts file times to local text and local dates to file times, and tests whether a file time
 * is recent enough. The two conversions use the C library and the local time zone, whereas the age
 * test works on UTC fields from its own arithmetic. It adds the allowed span to the file's fields,
 * carries surplus days into months and compares the result with the present.
 */
#include "core/FileTimes.h"

#include <cstdio>
#include <ctime>
#include <tuple>

namespace vrx {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;

struct CalendarHour {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
    std::int64_t hour = 0;
};

CalendarHour utcFields(os::FileTime t)
{
    // Made signed before the subtraction, so that times before 1970 become negative instead of
    // wrapping.
    const std::int64_t seconds = static_cast<std::int64_t>(t / kTicksPerSecond) - os::kEpochDifferenceSeconds;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division rounds toward zero, so one second before 1970 gives day 0 and rest -1; the repair
    // makes it day -1, second 86399, hour 23.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CalendarHour c;
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = rest / 3600;
    return c;
}

// The test's own calendar: every fourth year is a leap year.
std::int64_t monthLength(std::int64_t month, std::int64_t year)
{
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return year % 4 == 0 ? 29 : 28;
    default: return 31;
    }
}

}  // namespace

void CivilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d)
{
    // Counts from 1 March of year 0, which puts the leap day at the end of a year, in eras of 400
    // years or 146097 days. Day 0 becomes 719468: era 4, year 369 in it, day 306, month 10 after
    // March, hence 1 January, and the last line lifts 1969 to 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

std::string FileTimeToText(os::FileTime fileTime)
{
    const std::int64_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - os::kEpochDifferenceSeconds;
    const auto t = static_cast<time_t>(seconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

os::FileTime DateTimeToUtcFileTime(const LocalDateTime& local)
{
    if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 || local.hour < 0 ||
        local.hour > 23 || local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 60 ||
        local.millisecond < 0 || local.millisecond > 999)
        return 0;
    // A day past the month's end names no date (mktime would roll it into the next month).
    const bool leap = (local.year % 4 == 0 && local.year % 100 != 0) || local.year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The range test above must come first, because the month indexes this table.
    if (local.day > kDays[local.month - 1] + (local.month == 2 && leap ? 1 : 0)) return 0;
    struct tm fields {};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;   // let the zone's rules decide
    fields.tm_wday = -1;    // mktime sets it on success; -1 is also a valid result time
    const time_t t = mktime(&fields);
    if (fields.tm_wday == -1) return 0;
    if (static_cast<std::int64_t>(t) + os::kEpochDifferenceSeconds < 0) return 0;
    return os::toFileTime(static_cast<std::int64_t>(t), static_cast<std::int64_t>(local.millisecond) * 1000000);
}

bool IsFileTimeWithin(os::FileTime fileTime, int unit, int amount, os::FileTime now)
{
    CalendarHour c = utcFields(fileTime);
    const std::int64_t a = amount < 0 ? 0 : amount;
    std::int64_t addDays = 0;
    std::int64_t addMonths = 0;
    std::int64_t addYears = 0;
    switch (static_cast<TimeUnit>(unit)) {
    case TimeUnit::Hours:
        // Hour 22 plus 5 gives 27: one day to add and hour 3.
        c.hour += a;
        addDays = c.hour / 24;
        c.hour %= 24;
        break;
    case TimeUnit::Days: addDays = a; break;
    case TimeUnit::Weeks: addDays = a * 7; break;
    case TimeUnit::Months: addMonths = a; break;
    case TimeUnit::Years: addYears = a; break;
    }

    c.day += addDays;
    std::int64_t month = c.month;
    std::int64_t year = c.year;
    // Any 48 months of this calendar hold 1461 days: skip them whole, so a huge amount costs
    // no more than a small one.
    constexpr std::int64_t kDaysPer48Months = 4 * 365 + 1;
    if (c.day > kDaysPer48Months + 31) {
        // Taking 32 off first leaves at least day 32: day 1500 makes one cycle and leaves 39 for
        // the loop below to finish.
        const std::int64_t cycles = (c.day - 32) / kDaysPer48Months;
        c.day -= cycles * kDaysPer48Months;
        year += 4 * cycles;
        addMonths += 48 * cycles;
    }
    // month and year follow the calendar only to find each month's length; the shift itself
    // gathers in addMonths.
    while (c.day > monthLength(month, year)) {
        c.day -= monthLength(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
        ++addMonths;
    }

    c.month += addMonths;
    // The year is taken before the next line reduces the month: month 14 adds 13 / 12 = 1 year and
    // then becomes month 2.
    c.year += (c.month - 1) / 12 + addYears;
    c.month = (c.month - 1) % 12 + 1;

    const CalendarHour n = utcFields(now);
    // An equal hour still passes: a file from 10:00 with 1 hour allowed is within until 11:59.
    return std::tie(c.year, c.month, c.day, c.hour) >= std::tie(n.year, n.month, n.day, n.hour);
}

bool IsFileTimeWithin(os::FileTime fileTime, int unit, int amount)
{
    return IsFileTimeWithin(fileTime, unit, amount, os::nowFileTime());
}

}  // namespace vrx
