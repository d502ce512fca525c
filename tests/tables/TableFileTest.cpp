// The .rtbl format, CSV tables, and loading by file name.
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include "tables/CsvTable.h"
#include "tables/LoadTable.h"
#include "tables/TextTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vrx::test {
namespace {

using tables::TReplacementTable;

// A table row in comparable form. The case column is reduced to a bool by IsSensitiveMark, so
// tables whose marks are spelled differently can still compare equal.
struct RowText {
    bool sensitive;
    std::string find;
    std::string replace;
};

std::vector<RowText> rowsOf(const TReplacementTable& t)
{
    std::vector<RowText> rows;
    for (std::size_t i = 0; i < t.rows(); ++i)
        rows.push_back({tables::IsSensitiveMark(t.caseList[i]), t.findList[i], t.replaceList[i]});
    return rows;
}

// Lets vectors of rows be compared in EXPECT_EQ; it stands in the namespace of RowText so that the
// lookup from inside std::vector finds it.
bool operator==(const RowText& a, const RowText& b)
{
    return a.sensitive == b.sensitive && a.find == b.find && a.replace == b.replace;
}
// GoogleTest finds this by its name and prints a failed row as "+abc|xyz" instead of raw bytes.
void PrintTo(const RowText& r, std::ostream* os) { *os << (r.sensitive ? "+" : "") << r.find << "|" << r.replace; }

TEST(TextTable, ReadsRowsPrefixesAndEscapes)
{
    // One leading + makes the row case-sensitive and a doubled one is a literal plus, so "+++a=b"
    // is a sensitive row for "+a". The first single = separates the texts and == is a literal one.
    // "#61#y" stays unexpanded. The byte-order mark is a separate literal before "abc" because a,
    // b and c are hex digits and would extend the \xBF escape.
    const struct {
        std::string line;
        RowText row;
    } cases[] = {
        {"abc=xyz", {false, "abc", "xyz"}},
        {"+abc=xyz", {true, "abc", "xyz"}},
        {"a==b=c", {false, "a=b", "c"}},
        {"a++b=c", {false, "a+b", "c"}},
        {"++a", {false, "+a", ""}},
        {"+++a=b", {true, "+a", "b"}},
        {"x=#61#y", {false, "x", "#61#y"}},
        {"abc=", {false, "abc", ""}},
        {"a=b==c", {false, "a", "b=c"}},
        {"\xEF\xBB\xBF" "abc=xyz", {false, "abc", "xyz"}},    // an editor's byte-order mark
        {"\xEF\xBB\xBF+abc=x", {true, "abc", "x"}},
    };
    for (const auto& c : cases) {
        TReplacementTable table;
        ASSERT_TRUE(tables::ParseTextTable(c.line, table).ok()) << c.line;
        ASSERT_EQ(rowsOf(table), std::vector<RowText>{c.row}) << c.line;
    }
}

TEST(TextTable, SkipsEmptyLinesAndEmptyFindTexts)
{
    TReplacementTable table;
    // A line without a find text is dropped without an error, and the last line needs no line end.
    ASSERT_TRUE(tables::ParseTextTable("\r\na=1\r\n\r\n=orphan\r\n+b=2", table).ok());
    EXPECT_EQ(rowsOf(table), (std::vector<RowText>{{false, "a", "1"}, {true, "b", "2"}}));
}

TEST(TextTable, ErrorsNameTheLine)
{
    // Lines count from 1 and empty ones are included, so the bad line after a blank one is row 3.
    // Only CR LF ends a line: "a=1\nb=2\n" is a single bad row 1. A lone + inside or after the
    // text, a second single = and a tab are errors.
    const struct {
        std::string data;
        std::string error;
    } cases[] = {
        {"a=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\nf=6\r\ng\t=7\r\n", "Data in the 7 row is incorrect. Please check it"},
        {"a=1\nb=2\n", "Data in the 1 row is incorrect. Please check it"},
        {"a=1\r\na+b", "Data in the 2 row is incorrect. Please check it"},
        {"a=1\r\n\r\na=b=c", "Data in the 3 row is incorrect. Please check it"},
        {"a\rb", "Data in the 1 row is incorrect. Please check it"},
        {"a+", "Data in the 1 row is incorrect. Please check it"},
        {"\r\n\r\n", "There is no data in the table file"},
        {"", "There is no data in the table file"},
    };
    for (const auto& c : cases) {
        TReplacementTable table;
        const auto error = tables::ParseTextTable(c.data, table);
        EXPECT_EQ(error.text, c.error) << c.data;
        // An error leaves no rows behind, not even the six good ones before the bad seventh line.
        EXPECT_TRUE(table.empty());
    }
}

TEST(TextTable, SaveAndLoadGiveTheSameTable)
{
    TempDir dir;
    TReplacementTable table;
    table.addRow(false, "x", "=y");
    table.addRow(true, "+plus=eq", "a+b=c");
    table.addRow(false, "+lead", "");
    table.addRow(true, "caf\xC3\xA9", "#13,10#");
    const std::string path = dir / "t.rtbl";
    ASSERT_TRUE(tables::SaveTable(path, table));
    // Seven bytes of "x=#61#y", two of line end, and the + that marks the second row as sensitive
    // make ten. The leading = is saved as #61# because "x===y" would not read back as the same two
    // texts.
    EXPECT_EQ(readFile(path).substr(0, 10), "x=#61#y\r\n+");
    TReplacementTable loaded;
    ASSERT_TRUE(tables::LoadTable(path, loaded).ok());
    TReplacementTable expected = table;
    // Loading does not turn #61# back into =, so this one replace text differs from the table that
    // was saved.
    expected.replaceList[0] = "#61#y";
    EXPECT_EQ(rowsOf(loaded), rowsOf(expected));
}

TEST(TextTable, FailedSaveKeepsTheOldTable)
{
    TempDir dir;
    const std::string path = dir.write("t.rtbl", "old=table");
    TReplacementTable table;
    table.addRow(false, "new", "row");
    {
        // The block ends the fault before the checks below, and the saves further down run with
        // real system calls.
        FaultInjector faults;
        faults.failWrite(ENOSPC);
        EXPECT_FALSE(tables::SaveTable(path, table));
    }
    EXPECT_EQ(readFile(path), "old=table");
    // Only the old table is in the folder: the failed save left no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    TReplacementTable unwritable;
    // A tab cannot be held by the format, as the reader rejects it too; saving refuses such a
    // table, and an empty one, before the old file is touched.
    unwritable.addRow(false, "tab\there", "x");
    EXPECT_FALSE(tables::SaveTable(path, unwritable));
    EXPECT_FALSE(tables::SaveTable(path, TReplacementTable{}));
    EXPECT_EQ(readFile(path), "old=table");
}

TEST(TextTable, MissingFileCannotBeOpened)
{
    TempDir dir;
    TReplacementTable table;
    EXPECT_EQ(tables::LoadTable(dir / "none.rtbl", table).text, "Can't open table file");
}

// A stream handed over as /dev/fd/N (what --table <(...) gives) is read to its end; a named
// pipe found by its name is refused at once instead of being waited on.
TEST(TextTable, StreamsHandedOverAreReadNamedPipesRefused)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    const std::string text = "a=1\r\n+b=2";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The reader sees the end of the stream only when no write end is open; without this close the
    // load would wait forever.
    close(ends[1]);
    TReplacementTable table;
    EXPECT_TRUE(tables::LoadTable("/dev/fd/" + std::to_string(ends[0]), table).ok());
    close(ends[0]);
    EXPECT_EQ(rowsOf(table), (std::vector<RowText>{{false, "a", "1"}, {true, "b", "2"}}));

    TempDir dir;
    const std::string fifo = dir / "table.rtbl";
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const tables::TableError error = tables::LoadTable(fifo, table);
    EXPECT_EQ(error.text, "Can't open table file: not a regular file");
    // The table still held the two rows of the first load; a failed load empties it.
    EXPECT_TRUE(table.empty());
}

TEST(CsvTable, DetectsDelimiterQuotesAndBom)
{
    TempDir dir;
    // The three files hold the same two rows. Quoted cells may contain a comma whatever the
    // delimiter is, and "" inside quotes is one quote. C or c in the third column marks a
    // sensitive row, the extension may be in capitals, and the last line may lack its line end.
    const struct {
        std::string name;
        std::string data;
    } files[] = {
        {"comma.csv", "cat,dog\r\n\"a,b\",\"say \"\"hi\"\"\",C\r\n"},
        {"semicolon.CSV", "\xEF\xBB\xBF" "cat;dog\n\"a,b\";\"say \"\"hi\"\"\";c\n"},
        {"tab.csv", "cat\tdog\n\"a,b\"\t\"say \"\"hi\"\"\"\tC"},
    };
    for (const auto& f : files) {
        TReplacementTable table;
        const auto error = tables::LoadTable(dir.write(f.name, f.data), table);
        ASSERT_TRUE(error.ok()) << f.name << ": " << error.text;
        EXPECT_EQ(rowsOf(table), (std::vector<RowText>{{false, "cat", "dog"}, {true, "a,b", "say \"hi\""}})) << f.name;
    }
}

TEST(CsvTable, QuotedLineBreaksAndTheFirstEmptyCell)
{
    TReplacementTable table;
    TempDir dir;
    // A quoted line break stays in the cell, -C means not sensitive, and a missing second cell is
    // an empty replace text. The row with an empty first cell ends the table, so "c,d" is not
    // loaded; a .rtbl file would only skip such a line.
    ASSERT_TRUE(tables::LoadTable(dir.write("t.csv", "\"two\r\nlines\",x,-C\r\nb\r\n,ignored\r\nc,d\r\n"), table).ok());
    EXPECT_EQ(rowsOf(table), (std::vector<RowText>{{false, "two\r\nlines", "x"}, {false, "b", ""}}));
}

TEST(CsvTable, ErrorsNameTheRow)
{
    TempDir dir;
    // Rows count from 1. The causes are, in order, a quote that is never closed, a byte that is
    // not UTF-8, a two-byte character cut short, and a third cell that is no case mark.
    const struct {
        std::string data;
        std::string error;
    } cases[] = {
        {"a,b\r\n\"open,b\r\n", "Can't read data placed in the 2 row"},
        {"a,b\r\n\xFF,b\r\n", "Can't recognize text placed in the first column of the 2 row"},
        {"a,\xC3\r\n", "Can't recognize text placed in the second column of the 1 row"},
        {"a,b\r\nc,d,Q\r\n", "Can't recognize text placed in the third column of the 2 row"},
    };
    for (const auto& c : cases) {
        TReplacementTable table;
        EXPECT_EQ(tables::LoadTable(dir.write("e.csv", c.data), table).text, c.error) << c.data;
        // The valid first row is discarded along with the bad one.
        EXPECT_TRUE(table.empty());
    }
}

TEST(LoadTable, SpreadsheetsNeedAReader)
{
    TempDir dir;
    TReplacementTable table;
    // No spreadsheet reader is passed to LoadTable here, so both spreadsheet names are refused;
    // the extension is matched without regard to case.
    EXPECT_EQ(tables::LoadTable(dir.write("report.XLSX", "PK"), table).text, "Can't open excel spreadsheet");
    EXPECT_EQ(tables::LoadTable(dir.write("old.xls", "x"), table).text, "Can't open excel spreadsheet");
    // Any other name is a table file, whatever its extension.
    EXPECT_TRUE(tables::LoadTable(dir.write("table.txt", "a=b"), table).ok());
}

}  // namespace
}  // namespace vrx::test
