/*
 * Picks a table source by file name and copies its rows into a replacement table. LoadTable sends
 * spreadsheet names to LoadSpreadsheetTable and other names to the text loader. The spreadsheet
 * path asks OpenSpreadsheetReader for a source, then opens, rewinds and reads it row by row; an
 * error empties the table again. Registered readers sit in one process-wide list guarded by a
 * mutex.
 */
#include "tables/LoadTable.h"

#include "core/Masks.h"
#include "platform/FileInfo.h"
#include "tables/CsvTable.h"
#include "tables/RowOptions.h"
#include "tables/SpreadsheetSource.h"
#include "tables/TextTable.h"
#include "tables/XlsxTableSource.h"

#include <mutex>
#include <vector>

namespace vrx::tables {
namespace {

struct Reader {
    TPartFilterList masks;
    TableSourceFactory factory;
};

std::mutex& readersLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<Reader>& readers()
{
    static std::vector<Reader> list;
    return list;
}

TableError stageError(const TTableSource& source)
{
    const long row = source.rowNumber();
    switch (source.stage()) {
    case kStageReadingCells: return TableError::of(kTextCantReadRow, row);
    case kStageFirstCell: return TableError::of(kTextBadFirstColumn, row);
    case kStageSecondCell: return TableError::of(kTextBadSecondColumn, row);
    case kStageOptions: return TableError::of(kTextBadThirdColumn, row);
    default: return TableError::of(kTextSpreadsheetLoading);
    }
}

}  // namespace

void RegisterSpreadsheetReader(const std::string& masks, TableSourceFactory factory)
{
    const std::lock_guard<std::mutex> guard(readersLock());
    readers().push_back(Reader{MakePartFilterList(masks), std::move(factory)});
}

std::unique_ptr<TTableSource> OpenSpreadsheetReader(const std::string& fileName)
{
    const std::string name(os::baseName(fileName));
    if (MatchPartFilterList(name, MakePartFilterList("*.csv"), false)) return std::make_unique<CsvTableSource>();
    // The lock is held while factories run, so a factory must not register a reader: std::mutex is
    // not recursive.
    const std::lock_guard<std::mutex> guard(readersLock());
    // Registration order decides; a factory that returns null passes the file on, and the built-in
    // .xlsx source comes last.
    for (const Reader& reader : readers())
        if (MatchPartFilterList(name, reader.masks, false))
            if (auto source = reader.factory(fileName)) return source;
    if (MatchPartFilterList(name, MakePartFilterList("*.xlsx"), false)) return std::make_unique<XlsxTableSource>();
    return nullptr;
}

TableError LoadSpreadsheetTable(const std::string& fileName, TReplacementTable& table)
{
    table.clear();
    std::unique_ptr<TTableSource> source = OpenSpreadsheetReader(fileName);
    if (!source || !source->OpenTable(fileName)) return TableError::of(kTextCantOpenSpreadsheet);
    source->ResetRows();
    std::string find, replace, optionText;
    for (;;) {
        // Taken before ReadRow, which moves the number on after a good row: bad options in row 1
        // would otherwise be reported as row 2.
        const long row = source->rowNumber();
        if (!source->ReadRow(find, replace, optionText)) break;
        RowOptions options;
        if (!ParseRowOptions(optionText, options)) {
            table.clear();
            return TableError::of(kTextBadThirdColumn, row);
        }
        // Unset (-1) and off (0) both store the row as ignoring case.
        table.addRow(options.matchCase == 1, find, replace);
    }
    // ReadRow returns false for the end of the table and for a failure alike; only failed()
    // separates them.
    if (source->failed()) {
        table.clear();
        return stageError(*source);
    }
    return {};
}

TableError LoadTable(const std::string& fileName, TReplacementTable& table)
{
    const std::string name(os::baseName(fileName));
    if (MatchPartFilterList(name, MakePartFilterList("*.xls;*.csv;*.xlsx"), false))
        return LoadSpreadsheetTable(fileName, table);
    return LoadTextTable(fileName, table);
}

}  // namespace vrx::tables
