#pragma once
// Tables in comma-separated text: the delimiter (comma, semicolon or tab) is detected from
// the first record; fields may be quoted as RFC 4180 says ("" inside quotes is one quote,
// quoted fields may hold delimiters and line breaks); UTF-8 with or without a byte-order mark;
// lines end with CR LF or LF. Column 1 is the find text, column 2 the replace text, column 3
// the row options; reading stops at the first record whose first field is empty.

#include "tables/ReplacementTable.h"
#include "tables/SpreadsheetSource.h"
#include "tables/TableTexts.h"

#include <string>
#include <string_view>
#include <vector>

namespace vrx::tables {

char DetectCsvDelimiter(std::string_view data);

// Splits one record at cursor; false with the cursor unchanged when the quotes do not close.
bool ReadCsvRecord(std::string_view data, std::size_t& cursor, char delimiter, std::vector<std::string>& fields);

// A table source over CSV bytes, so CSV files load the way spreadsheets do.
class CsvTableSource : public TTableSource {
public:
    bool OpenTable(const std::string& fileName) override;
    void SetData(std::string data);
    void ResetRows() override;
    bool ReadRow(std::string& find, std::string& replace, std::string& options) override;
    bool failed() const override { return failed_; }
    int stage() const override { return stage_; }
    long rowNumber() const override { return row_; }

private:
    std::string data_;
    char delimiter_ = ',';
    std::size_t start_ = 0;
    std::size_t cursor_ = 0;
    long row_ = 1;
    bool failed_ = false;
    int stage_ = 0;
};

}  // namespace vrx::tables
