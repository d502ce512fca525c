/*
 * Writes sizes and times digit by digit onto the caller's string, without a text in between. A
 * time becomes UTC seconds, is moved by the local offset found for its quarter hour, and is split
 * into date and clock. Where this short way does not fit, Append falls back to FileTimeToText.
 */
#include "panels/FastTexts.h"

#include "core/FileTimes.h"

#include <ctime>

namespace vrx::panels {

namespace {

// Holds for 0 to 99 only; a larger value would not give a digit in the tens place.
void appendTwoDigits(std::string& out, std::int64_t value)
{
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

bool localOffset(std::int64_t seconds, std::int64_t& offset)
{
    const auto t = static_cast<time_t>(seconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) return false;
    offset = local.tm_gmtoff;
    return true;
}

}  // namespace

void AppendFileSize(std::string& out, std::uint64_t value)
{
    char digits[32];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // The digits lie in reverse. For 1234567 a space follows the 1 (i = 6) and the 4 (i = 3),
    // giving "1 234 567".
    for (int i = count - 1; i >= 0; --i) {
        out += digits[i];
        if (i > 0 && i % 3 == 0) out += ' ';
    }
}

void FileTimeWriter::Append(std::string& out, os::FileTime time)
{
    constexpr std::int64_t kQuarter = 900;
    const std::int64_t seconds = static_cast<std::int64_t>(time / 10000000ULL) - os::kEpochDifferenceSeconds;
    // Rounds down before 1970 too: -901 gives (-901 - 899) / 900 = -2, where plain division would
    // give -1.
    const std::int64_t bucket = seconds >= 0 ? seconds / kQuarter : (seconds - kQuarter + 1) / kQuarter;
    Slot& slot = cache_[static_cast<std::size_t>(bucket) % cache_.size()];
    if (slot.bucket != bucket) {
        // Offsets change at quarter hours at the most often; a quarter with a change inside
        // (old local mean times) is not cached.
        std::int64_t atStart = 0;
        std::int64_t atEnd = 0;
        if (!localOffset(bucket * kQuarter, atStart) || !localOffset(bucket * kQuarter + kQuarter - 1, atEnd) ||
            atStart != atEnd) {
            out += FileTimeToText(time);
            return;
        }
        slot.bucket = bucket;
        slot.offset = atStart;
    }
    const std::int64_t local = seconds + slot.offset;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // The remainder of a negative time is negative: local -1 becomes day -1 with rest 86399, which
    // is 31.12.1969 23:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    // The two pairs of year digits below can only show years of four digits.
    if (year < 1000 || year > 9999) {
        out += FileTimeToText(time);
        return;
    }
    appendTwoDigits(out, day);
    out += '.';
    appendTwoDigits(out, month);
    out += '.';
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    out += ' ';
    appendTwoDigits(out, rest / 3600);
    out += ':';
    appendTwoDigits(out, rest / 60 % 60);
}

}  // namespace vrx::panels
