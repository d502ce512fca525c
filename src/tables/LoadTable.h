#pragma once
// Loading a replacement table by its file name: "*.xls;*.csv;*.xlsx" as spreadsheet tables
// (CSV read here, the others through the registered spreadsheet reader), anything else as a
// ".rtbl" table file.

#include "tables/ReplacementTable.h"
#include "tables/TableTexts.h"

#include <string>

namespace vrx::tables {

// On error the table is left empty and the error names the reason.
TableError LoadTable(const std::string& fileName, TReplacementTable& table);
TableError LoadSpreadsheetTable(const std::string& fileName, TReplacementTable& table);

}  // namespace vrx::tables
