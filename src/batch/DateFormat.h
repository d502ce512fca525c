#pragma once
// Date and time formatting for the "#date:FORMAT#" replace item: yyyy yy, m mm mmm mmmm,
// d dd ddd dddd, h hh, n nn, s ss, z zzz, am/pm (twelve-hour clock), "/" and ":" separators,
// text in double or single quotes copied as it is; every other character copied.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vrx::batch {

struct LocalDateTime {
    std::tm tm{};
    int milliseconds = 0;
};

LocalDateTime currentLocalDateTime();

// nullopt when the format cannot be applied (an unclosed quote).
std::optional<std::string> formatDateTime(std::string_view format, const LocalDateTime& when);

}  // namespace vrx::batch
