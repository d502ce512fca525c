#pragma once
// The text a workbook cell shows for its number: the cell's number format applied (the
// built-in formats and custom codes: decimals, thousands, percent, scientific, currency and
// literal texts, dates and times), in the conventions the file stores formats in (a point for
// decimals, a comma for thousands, English month names). Find works on this text, as the
// spreadsheet programs' own find does.

#include <optional>
#include <string>
#include <string_view>

namespace vrx::documents {

// The format code of a built-in format; empty for General and unknown ids.
std::string_view BuiltinFormatCode(long id);

// The shown text of value in the format (its id, and its code when custom).
std::string FormatCellNumber(double value, long formatId, std::string_view code);

// The number a shown text stands for in that format: only a number that, formatted, gives
// exactly this text back; nothing otherwise.
std::optional<double> ReadShownNumber(std::string_view text, long formatId, std::string_view code);

// True when the format shows dates or times.
bool IsDateTimeFormat(long formatId, std::string_view code);

}  // namespace vrx::documents
