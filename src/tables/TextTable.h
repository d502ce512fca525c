#pragma once
// The ".rtbl" table file: one row per line, lines ending CR LF (the last may end without).
// A line is an optional run of "+" (odd: case-sensitive; each pair: a literal "+" at the start
// of the find text), the find text, and "=" with the replace text when that is not empty.
// Inside the texts "++" is "+" and "==" is "="; a lone "=" is the separator; a replace text
// that starts with "=" is written "#61#". Bytes below 32 other than a CR LF are errors.

#include "tables/ReplacementTable.h"
#include "tables/TableTexts.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vrx::tables {

struct TableRow {
    bool caseSensitive = false;
    std::string find;
    std::string replace;
};

enum class RowStatus { Row, End, Error };

// Reads the next non-empty row from data at cursor; line counts the lines (1-based) and
// names the faulty line on Error. End when no row is left.
RowStatus ReadTableRow(std::string_view data, std::size_t& cursor, long& line, TableRow& row);

// Reads a table file; on error the table is left empty.
TableError LoadTextTable(const std::string& fileName, TReplacementTable& table);
// The same from bytes in memory (also what the file reader uses).
TableError ParseTextTable(std::string_view data, TReplacementTable& table);

enum class FieldKind { Find = 1, Replace = 2 };
// Appends the escaped field; an empty text appends nothing (no separator either).
void WriteTableField(std::string& out, std::string_view text, bool caseSensitive, FieldKind kind);
// The whole file content of a table (rows separated by CR LF, none after the last).
std::string FormatTextTable(const TReplacementTable& table);

// Writes the table through a temporary sibling renamed over the file, so the old table stays
// whole until the new one is complete. False for a table without rows, for a text the format
// cannot hold (a byte below 32), or when writing fails; the old file is then untouched.
bool SaveTable(const std::string& fileName, const TReplacementTable& table);

}  // namespace vrx::tables
