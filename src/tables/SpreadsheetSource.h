#pragma once
// Where spreadsheet tables (".xlsx", ".xls") come from. The program plugs in a reader for the
// formats it can open; until one is installed such files fail with text 250.

#include <functional>
#include <memory>
#include <string>

namespace vrx::tables {

// Reading stages, which name the error when a row cannot be read.
inline constexpr int kStageReadingCells = 60;
inline constexpr int kStageFirstCell = 61;
inline constexpr int kStageSecondCell = 62;
inline constexpr int kStageOptions = 68;

class TTableSource {
public:
    virtual ~TTableSource() = default;
    // Opens the workbook; false when it cannot be opened.
    virtual bool OpenTable(const std::string& fileName) = 0;
    virtual void ResetRows() = 0;
    // The next row (cells 1 to 3 as UTF-8 text); false at the first row whose first cell is
    // empty. On failure it returns false and sets failed() with the stage it reached.
    virtual bool ReadRow(std::string& find, std::string& replace, std::string& options) = 0;
    virtual bool failed() const = 0;
    virtual int stage() const = 0;
    // The 1-based number of the row being read.
    virtual long rowNumber() const = 0;
};

using TableSourceFactory = std::function<std::unique_ptr<TTableSource>(const std::string& fileName)>;

// Installs the reader for files whose name matches masks (";"-separated, e.g. "*.xlsx");
// returns null from the factory for a file it cannot take. Set at start-up.
void RegisterSpreadsheetReader(const std::string& masks, TableSourceFactory factory);
// The reader for a file, or null.
std::unique_ptr<TTableSource> OpenSpreadsheetReader(const std::string& fileName);

}  // namespace vrx::tables
