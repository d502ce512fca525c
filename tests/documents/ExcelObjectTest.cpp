/*
 * Runs the Excel replace engine and the reader of replacement tables on small workbooks built in
 * temporary folders. Engine tests write a workbook, process the file on disk and then read its
 * parts again to compare the XML, down to attribute order. Where nothing may change, the bytes of
 * the whole file are compared. Table tests open a workbook and take rows one at a time until the
 * reader reports the end or an error.
 */
#include "documents/CellEngines.h"
#include "documents/DocumentEdit.h"
#include "documents/ExcelObject.h"
#include "documents/XmlTokenizer.h"
#include "engines/ResultCodes.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vrx::documents {
namespace {

using test::SheetSpec;
using test::sharedCell;

// Passed as the third string of a SheetSpec, so it lands behind sheetData, where the worksheet
// format expects it.
constexpr const char* kProtection = "<sheetProtection sheet=\"1\" objects=\"1\"/>";

struct Workbook {
    // dir must stay declared before path: members are initialized in the order of declaration, and
    // path is made from dir.
    test::TempDir dir;
    std::string path;
    Workbook(const std::vector<SheetSpec>& sheets, const std::vector<std::string>& shared, const std::string& styles = {})
        : path(dir / "book.xlsx")
    {
        test::writeZip(path, test::xlsxParts(sheets, shared, styles));
    }
    // Reads the file anew on each call, so it shows what the last run left on disk. The map is
    // returned by value; keep it in a variable before taking a reference to one of its parts.
    std::map<std::string, std::string> parts() const { return test::readZip(path); }
};

engines::TReplaceRequest request(const std::string& find, const std::string& replace)
{
    engines::TRequestOptions options;
    return engines::InitReplacerStructure(find, replace, options);
}

// Runs one engine on the file with default options. The request stays in a local because the
// engine is given its address. The last engine argument is 0 here; the insert-between test needs 4
// and builds its own engine.
int replaceIn(const std::string& path, const std::string& find, const std::string& replace, int mode, int* count = nullptr)
{
    const auto r = request(find, replace);
    TMSExcelReplacer engine(nullptr, mode, &r, false, 0);
    const int result = engine.ProcessFile(path);
    if (count) *count = engine.ReplaceCount;
    return result;
}

TEST(ExcelEngine, OnlyMatchesOnAProtectedSheetLeaveTheWorkbookUnchanged)
{
    // The open sheet shows "nothing" and only the protected one shows "target", so the sole match
    // lies where no change is allowed.
    Workbook book({{"Open", sharedCell("A1", 0)}, {"Locked", sharedCell("A1", 1), kProtection}}, {"nothing", "target"});
    const std::string before = test::readFile(book.path);
    // Starting at -1 makes sure that the 0 expected below was written by the run.
    int count = -1;
    EXPECT_EQ(replaceIn(book.path, "target", "x", kModeReplace, &count), engines::kResultUnchanged);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(test::readFile(book.path), before);
}

TEST(ExcelEngine, ASharedStringAlsoShownOnAProtectedSheetGetsANewStringForTheChangedCells)
{
    // String 0 is shown by two open cells and one protected cell. Editing it in place would also
    // change the protected sheet, so the new text must be appended as string 2 and the two open
    // cells pointed at it. The count is 2, for the cells, though one string was added.
    Workbook book({{"Open", sharedCell("A1", 0) + sharedCell("B1", 0)}, {"Locked", sharedCell("A1", 0), kProtection}},
                  {"old text", "other"});
    int count = 0;
    EXPECT_EQ(replaceIn(book.path, "old", "new", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 2);
    auto parts = book.parts();
    const std::string& sst = parts["xl/sharedStrings.xml"];
    EXPECT_NE(sst.find("uniqueCount=\"3\""), std::string::npos) << sst;
    EXPECT_NE(sst.find("<si><t>old text</t></si><si><t>other</t></si><si><t>new text</t></si></sst>"), std::string::npos) << sst;
    EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find(sharedCell("A1", 2) + sharedCell("B1", 2)), std::string::npos);
    // The protected cell still points at string 0, whose old text has to stay in the list.
    EXPECT_NE(parts["xl/worksheets/sheet2.xml"].find(sharedCell("A1", 0)), std::string::npos);
}

TEST(ExcelEngine, AStringOnlyChangedCellsShowIsChangedInPlace)
{
    Workbook book({{"One", sharedCell("A1", 0)}, {"Two", sharedCell("C3", 0)}}, {"<r><rPr><b/></rPr><t>bold </t></r><r><t>plain</t></r>"});
    const auto before = book.parts();
    // The match crosses two runs: "d " ends the bold one and "p" starts the plain one. The whole
    // replacement goes into the run where the match begins, giving "bold-p" there and "lain" in
    // the second.
    EXPECT_EQ(replaceIn(book.path, "d p", "d-p", kModeReplace), engines::kResultSuccessful);
    auto parts = book.parts();
    EXPECT_NE(parts["xl/sharedStrings.xml"].find("<r><rPr><b/></rPr><t>bold-p</t></r><r><t>lain</t></r>"), std::string::npos)
        << parts["xl/sharedStrings.xml"];
    // The string keeps index 0, so neither sheet needs a new reference and their XML must be
    // identical.
    EXPECT_EQ(parts["xl/worksheets/sheet1.xml"], before.at("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(parts["xl/worksheets/sheet2.xml"], before.at("xl/worksheets/sheet2.xml"));
    EXPECT_EQ(parts["xl/workbook.xml"], before.at("xl/workbook.xml"));
}

TEST(ExcelEngine, FormulasSurviveAReplaceAndCountInJustFind)
{
    // The value "abc" is the stored result of the formula, not a constant typed into the cell.
    const std::string formula = "<c r=\"A1\" t=\"str\"><f>CONCAT(\"ab\",\"c\")</f><v>abc</v></c>";
    Workbook book({{"S", "<row r=\"1\">" + formula + "</row>"}}, {"x"});
    const std::string before = test::readFile(book.path);
    int count = -1;
    // A replace passes over the formula cell and reports no change, while the just-find run below
    // counts the same cell once. Neither run may touch the file.
    EXPECT_EQ(replaceIn(book.path, "abc", "zzz", kModeReplace, &count), engines::kResultUnchanged);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(test::readFile(book.path), before);
    EXPECT_EQ(replaceIn(book.path, "abc", "", kModeJustFind, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(test::readFile(book.path), before);

    // Next to a formula, a constant still changes and the formula stays.
    Workbook mixed({{"S", "<row r=\"1\">" + formula + sharedCell("B1", 0) + "</row>"}}, {"abc"});
    EXPECT_EQ(replaceIn(mixed.path, "abc", "zzz", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 1);
    const std::string sheet = mixed.parts()["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find(formula), std::string::npos) << sheet;
}

TEST(ExcelEngine, InlineStringsAndNumbers)
{
    const std::string cells =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>in line</t></is></c><c r=\"B1\" s=\"3\"><v>123</v></c>"
        "<c r=\"C1\"><v>42</v></c><c r=\"D1\" t=\"b\"><v>1</v></c></row>";
    Workbook book({{"S", cells}}, {"x"});
    int count = 0;
    // 123 becomes 153 and 42 becomes 45, both still numbers, so the cells keep their form and B1
    // its style. The boolean in D1 is not a match.
    EXPECT_EQ(replaceIn(book.path, "2", "5", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 2);
    std::string sheet = book.parts()["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<c r=\"B1\" s=\"3\"><v>153</v></c><c r=\"C1\"><v>45</v></c>"), std::string::npos) << sheet;
    // A number that no longer reads as one becomes text.
    EXPECT_EQ(replaceIn(book.path, "5", "x", kModeReplace, &count), engines::kResultSuccessful);
    sheet = book.parts()["xl/worksheets/sheet1.xml"];
    // 153 has turned into "1x3", so the cell changes its type to an inline string while s="3"
    // stays.
    EXPECT_NE(sheet.find("<c r=\"B1\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">1x3</t></is></c>"), std::string::npos)
        << sheet;
    EXPECT_EQ(replaceIn(book.path, "in l", "on l", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_NE(book.parts()["xl/worksheets/sheet1.xml"].find("<is><t>on line</t></is>"), std::string::npos);
}

// Number, date and boolean cells are found by the text they show, and a change stays what the
// cell shows: a value where the new text reads back in the cell's format, the text otherwise.
TEST(ExcelEngine, NumbersAndDatesAreFoundAndChangedAsShown)
{
    // The s attribute of a cell is an index into cellXfs from 0: 1 is the built-in date format 14,
    // 2 is format 4 with thousands separator and two decimals, 3 is format 9 for whole
    // percentages, and 4 is the custom format 165.
    const std::string styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"4\"/><xf numFmtId=\"9\"/>"
        "<xf numFmtId=\"165\"/></cellXfs>";
    // Shown as text, the cells read 3/15/2023, 1,234.50, 12%, 2023-03-15 and TRUE. The finds below
    // are matched against these texts and not against the stored values.
    const std::string cells =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45000</v></c><c r=\"B1\" s=\"2\"><v>1234.5</v></c>"
        "<c r=\"C1\" s=\"3\"><v>0.12</v></c><c r=\"D1\" s=\"4\"><v>45000</v></c><c r=\"E1\" t=\"b\"><v>1</v></c></row>";
    struct Case {
        const char* name;
        const char* find;
        const char* replace;
        int count;
        std::vector<std::string> cells;   // the changed cells as written; none: the sheet as it was
    };
    // A changed text is read back into a value. Going from 2023 to 2024 adds 366 days, because 29
    // February 2024 lies between, so 45000 becomes 45366. "1,334.50" reads back as 1334.5 and
    // "15%" as 0.15. "1,234,50" is no number in its format and "TRUTH" is no boolean, so those two
    // cells become inline strings.
    const Case cases[] = {
        {"a date is not its serial number", "45", "99", 0, {}},
        {"12 is in 12% but not in 1,234.50", "12", "13", 1, {"<c r=\"C1\" s=\"3\"><v>0.13</v></c>",
                                                           "<c r=\"B1\" s=\"2\"><v>1234.5</v></c>"}},
        {"the shown year of both dates", "2023", "2024", 2,
         {"<c r=\"A1\" s=\"1\"><v>45366</v></c>", "<c r=\"D1\" s=\"4\"><v>45366</v></c>"}},
        {"the shown date of a built-in format", "3/15/2023", "3/16/2023", 1, {"<c r=\"A1\" s=\"1\"><v>45001</v></c>"}},
        {"digits of a formatted number", "234", "334", 1, {"<c r=\"B1\" s=\"2\"><v>1334.5</v></c>"}},
        {"a percentage", "12%", "15%", 1, {"<c r=\"C1\" s=\"3\"><v>0.15</v></c>"}},
        {"no longer a number of the format", ".", ",", 1,
         {"<c r=\"B1\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">1,234,50</t></is></c>",
          "<c r=\"C1\" s=\"3\"><v>0.12</v></c>"}},
        {"a boolean by its word", "TRUE", "FALSE", 1, {"<c r=\"E1\" t=\"b\"><v>0</v></c>"}},
        {"a boolean that becomes a text", "RUE", "RUTH", 1,
         {"<c r=\"E1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">TRUTH</t></is></c>"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh workbook, so the change made by one cannot feed the next.
        Workbook book({{"S", cells}}, {"x"}, styles);
        const std::string before = book.parts()["xl/worksheets/sheet1.xml"];
        int counted = -1;
        // The search must run before the replace, which removes the text it looks for. Both have
        // to report the same count.
        replaceIn(book.path, c.find, "", kModeJustFind, &counted);
        EXPECT_EQ(counted, c.count) << c.name;
        int count = 0;
        replaceIn(book.path, c.find, c.replace, kModeReplace, &count);
        EXPECT_EQ(count, c.count) << c.name;
        const std::string sheet = book.parts()["xl/worksheets/sheet1.xml"];
        if (c.cells.empty()) {
            EXPECT_EQ(sheet, before) << c.name;
        }
        for (const std::string& cell : c.cells) EXPECT_NE(sheet.find(cell), std::string::npos) << c.name << "\n" << sheet;
    }
}

TEST(ExcelEngine, InsertBetweenSplitsTheFindTextAtTheFirstPart)
{
    Workbook book({{"S", sharedCell("A1", 0)}}, {"key=old;"});
    engines::TRequestOptions options;
    // The find text holds both parts in one string. The 4 given to the engine is the length of the
    // first, so "key=;" is split into "key=" and ";", and the "old" between them in "key=old;" is
    // replaced.
    const auto r = engines::InitReplacerStructure("key=;", "new", options);
    TMSExcelReplacer engine(nullptr, kModeInsertBetween, &r, false, 4);
    EXPECT_EQ(engine.ProcessFile(book.path), engines::kResultSuccessful);
    EXPECT_NE(book.parts()["xl/sharedStrings.xml"].find("<t>key=new;</t>"), std::string::npos);
}

TEST(ExcelEngine, LongFindTextsAreCutForTheSearchOnly)
{
    const std::string longText(300, 'q');
    // The second cell holds 260 of the same letter, which is the beginning of the first text but
    // too short to contain all 300.
    Workbook book({{"S", sharedCell("A1", 0) + sharedCell("A2", 1)}}, {longText, longText.substr(0, 260)});
    int count = 0;
    // The cut search finds both cells, but only the one holding the whole text changes.
    EXPECT_EQ(replaceIn(book.path, longText, "x", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 1);
    // The 260 letters must still follow directly as the second string.
    EXPECT_NE(book.parts()["xl/sharedStrings.xml"].find("<si><t>x</t></si><si><t>" + longText.substr(0, 260)), std::string::npos);
}

TEST(ExcelEngine, ModesOutsideTheCellMatcherAreNotSupported)
{
    Workbook book({{"S", sharedCell("A1", 0)}}, {"a"});
    for (const int mode : {kModeInsertToHead, kModeInsertToFoot}) EXPECT_EQ(replaceIn(book.path, "a", "", mode), engines::kResultNotSupported);
    test::TempDir dir;
    // Content that is no workbook package gives the failed result, apart from the not-supported
    // result for a mode the engine does not offer.
    EXPECT_EQ(replaceIn(dir.write("old.xls", "binary"), "a", "b", kModeReplace), engines::kResultFailed);
}

TEST(ExcelTable, ReadsRowsUntilTheFirstEmptyFirstCell)
{
    // Style 1 leads to the second font: bold, italic, 14 point, red Arial. Style 2 leads to the
    // custom date format.
    const std::string styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><i/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF00FF00\"/></patternFill></fill></fills>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\"/></cellXfs>";
    // Columns A, B and C hold the find text, the replacement and the options. Row 2 has no B cell
    // and row 4 does not exist, which tests a missing cell and the end of the table.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\" s=\"1\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>12.5</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>-c w</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"2\"><v>45000</v></c><c r=\"B3\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>0</v></c></row>";
    Workbook book({{"Table", rows}}, {"find", "replace", "Cd"}, styles);
    TExcelObject table;
    ASSERT_TRUE(table.OpenTable(book.path));
    table.ResetRows();
    std::string find, replace;
    TRowOptions options;
    TFormating findFormat, replaceFormat;
    ASSERT_EQ(table.ReadRow(find, replace, options, findFormat, replaceFormat), TableRead::Row);
    EXPECT_EQ(find, "find");
    EXPECT_EQ(replace, "replace");
    // The options cell is "Cd": c switches on MatchCase and d Wildcards, in either letter case.
    // The w is not mentioned, so WholeWord is -1, meaning not given.
    EXPECT_EQ(options.MatchCase, 1);
    EXPECT_EQ(options.Wildcards, 1);
    EXPECT_EQ(options.WholeWord, -1);
    EXPECT_TRUE(findFormat.Bold && findFormat.Italic);
    EXPECT_EQ(findFormat.FontName, "Arial");
    // The color in the file is FFFF0000, with alpha in front; the reader drops the alpha and keeps
    // the red, green and blue bytes.
    EXPECT_EQ(findFormat.FontColor, 0xFF0000u);
    EXPECT_FALSE(replaceFormat.Bold);
    ASSERT_EQ(table.ReadRow(find, replace, options, findFormat, replaceFormat), TableRead::Row);
    EXPECT_EQ(find, "12.5");
    // The same variables are used for each row, so this also shows that a missing cell clears the
    // text left from row 1.
    EXPECT_EQ(replace, "");
    // In "-c w" the minus turns off the letter behind it, which gives 0 and not -1, and the w
    // after the space is on.
    EXPECT_EQ(options.MatchCase, 0);
    EXPECT_EQ(options.WholeWord, 1);
    ASSERT_EQ(table.ReadRow(find, replace, options, findFormat, replaceFormat), TableRead::Row);
    // The date comes as its cell shows it, 45000 in the format yyyy-mm-dd, and the boolean 1 comes
    // as its word.
    EXPECT_EQ(find, "2023-03-15");
    EXPECT_EQ(replace, "TRUE");
    // Row 4 has no first cell, so reading ends there although row 5 holds data, and CurrentRow
    // stays on the empty row.
    EXPECT_EQ(table.ReadRow(find, replace, options, findFormat, replaceFormat), TableRead::End);
    EXPECT_EQ(table.CurrentRow(), 4);
    table.CloseTable();
}

TEST(ExcelTable, ABrokenCellTellsItsStage)
{
    // The first cell is valid, but the second points at string 9 in a list of one. The read must
    // fail, and the stage must name the second cell.
    Workbook book({{"T", "<row r=\"1\">" + sharedCell("A1", 0) + sharedCell("B1", 9) + "</row>"}}, {"find"});
    TExcelObject table;
    ASSERT_TRUE(table.OpenTable(book.path));
    std::string find, replace;
    TRowOptions options;
    TFormating a, b;
    EXPECT_EQ(table.ReadRow(find, replace, options, a, b), TableRead::Error);
    EXPECT_EQ(table.Stage(), kStageSecondCellRead);
    test::TempDir dir;
    // Opening reports a damaged file and a missing one with false, not with an exception.
    EXPECT_FALSE(TExcelObject().OpenTable(dir.write("t.xlsx", "not a zip")));
    EXPECT_FALSE(TExcelObject().OpenTable(dir / "missing.xlsx"));
}

TEST(ExcelTable, ParseRowOptions)
{
    // The minus acts on the W right behind it and no further, so the d that follows is on. The
    // space separates nothing that matters, and a sets Extra.
    const TRowOptions o = ParseRowOptions("c-Wd a");
    EXPECT_EQ(o.MatchCase, 1);
    EXPECT_EQ(o.WholeWord, 0);
    EXPECT_EQ(o.Wildcards, 1);
    EXPECT_EQ(o.Extra, 1);
    EXPECT_EQ(ParseRowOptions("").MatchCase, -1);
}

}  // namespace
}  // namespace vrx::documents
