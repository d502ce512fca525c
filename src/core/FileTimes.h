#pragma once
// File times for display and for the not-older-than test. FileTime is os::FileTime:
// 100-ns units since 1601-01-01 UTC.

#include "platform/FileInfo.h"

#include <cstdint>
#include <string>

namespace vrx {

// The file time in local time as "dd.mm.yyyy hh:mm" (a fixed form, independent of the user's
// locale); "unknown" when it cannot be turned into a calendar date.
std::string FileTimeToText(os::FileTime fileTime);

// A local calendar date and time, as the date pickers give it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The local date-time as a UTC file time (the local time zone's rules, daylight saving
// included); 0 when the fields name no representable time.
os::FileTime DateTimeToUtcFileTime(const LocalDateTime& local);

// Units of the not-older-than test.
enum class TimeUnit : int { Hours = 0, Days = 1, Weeks = 2, Months = 3, Years = 4 };

// True when the file time shifted by amount units is not earlier than now, comparing year,
// month, day and hour (UTC) in that order: a resolution of one hour. Month ends are not
// normalised after a month or year shift, so 31 January + 1 month compares as 31 February.
// A negative amount counts as 0; an unknown unit shifts nothing.
bool IsFileTimeWithin(os::FileTime fileTime, int unit, int amount, os::FileTime now);
bool IsFileTimeWithin(os::FileTime fileTime, int unit, int amount);

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& year, std::int64_t& month, std::int64_t& day);

}  // namespace vrx
