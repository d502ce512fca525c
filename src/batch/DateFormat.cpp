/*
 * Formats a local date and time by walking a format string once from left to right. Each step
 * consumes a quoted text, an am/pm marker, a run of one format letter or a single other character,
 * and the length of a run selects the form. The whole format is searched for am/pm beforehand,
 * because an hour may stand before the marker that changes its clock.
 */
#include "batch/DateFormat.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace vrx::batch {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// The width is a minimum filled with zeros: number(7, 2) gives "07", while number(123, 1) still
// gives "123".
std::string number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Only text is lowered, so what must be passed in small letters. The caller keeps at within
// text.size(), since the unsigned subtraction would wrap otherwise.
bool startsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view what)
{
    if (text.size() - at < what.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != what[i]) return false;
    return true;
}

}  // namespace

LocalDateTime currentLocalDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    LocalDateTime out;
    // localtime_r fills the caller's struct instead of shared static storage, so concurrent calls
    // do not overwrite each other.
    localtime_r(&seconds, &out.tm);
    out.milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return out;
}

std::optional<std::string> formatDateTime(std::string_view format, const LocalDateTime& when)
{
    const std::tm& t = when.tm;
    // A twelve-hour marker anywhere switches every hour of the format to the twelve-hour clock.
    bool twelveHour = false;
    for (std::size_t i = 0; i < format.size(); ++i)
        if (startsWithIgnoreCase(format, i, "am/pm")) twelveHour = true;

    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            // Only the same kind of quote closes the text, so an apostrophe may stand inside
            // double quotes.
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            out.append(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // Tested before the single letters, or the "a" would be copied and the "m" read as a
        // month. The case of the first letter decides the case of the output.
        if (startsWithIgnoreCase(format, i, "am/pm")) {
            const bool pm = t.tm_hour >= 12;
            const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
            out += pm ? (capital ? "PM" : "pm") : (capital ? "AM" : "am");
            i += 5;
            continue;
        }
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t count = 1;
        if (std::string_view("ymdhnsz").find(lower) != std::string_view::npos && lower != '\0')
            while (i + count < format.size() &&
                   std::tolower(static_cast<unsigned char>(format[i + count])) == lower)
                ++count;
        switch (lower) {
        case 'y':
            // tm_year counts from 1900: 124 gives "24" for one or two letters and "2024" for more.
            out += count <= 2 ? number((t.tm_year + 1900) % 100, 2) : number(t.tm_year + 1900, 4);
            break;
        case 'm':
            // tm_mon starts at zero, so the number needs one added while the name table is indexed
            // directly.
            if (count == 1) out += number(t.tm_mon + 1, 1);
            else if (count == 2) out += number(t.tm_mon + 1, 2);
            else if (count == 3) out += std::string(kMonths[t.tm_mon]).substr(0, 3);
            else out += kMonths[t.tm_mon];
            break;
        case 'd':
            if (count == 1) out += number(t.tm_mday, 1);
            else if (count == 2) out += number(t.tm_mday, 2);
            else if (count == 3) out += std::string(kDays[t.tm_wday]).substr(0, 3);
            else out += kDays[t.tm_wday];
            break;
        case 'h': {
            int hour = t.tm_hour;
            // The remainder turns 13 into 1, and both 0 and 12 into 0, which is shown as 12.
            if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            out += number(hour, count >= 2 ? 2 : 1);
            break;
        }
        case 'n': out += number(t.tm_min, count >= 2 ? 2 : 1); break;
        case 's': out += number(t.tm_sec, count >= 2 ? 2 : 1); break;
        // Seven milliseconds give "007" for three letters and "7" for fewer.
        case 'z': out += count >= 3 ? number(when.milliseconds, 3) : number(when.milliseconds, 1); break;
        default:
            out.push_back(c);
            count = 1;
            break;
        }
        i += count;
    }
    return out;
}

}  // namespace vrx::batch
