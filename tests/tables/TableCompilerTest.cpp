// Syntax checks of find and replace texts and the table compiler.
#include "tables/TableCompiler.h"

#include <gtest/gtest.h>

namespace vrx::test {
namespace {

using batch::ReplaceKind;

// The result is -1 for a valid text, otherwise the zero-based byte position of the error.
TEST(CheckFindPattern, AcceptsAndRejects)
{
    // In "#300#" the position is 4, the closing # where the number is known to exceed 255;
    // "#x100#" (256) fails the same way at 5. An unclosed "#65" is reported at 3, the end of the
    // text. Doubled ## and ** pass, while a lone * at the end of "abc*" is refused at 3.
    const struct {
        const char* pattern;
        int result;
    } cases[] = {
        {"#x41,x42#", -1}, {"a[0-9]b", -1}, {"a#[^0-9]#b", -1}, {"##**", -1}, {"a#*#", -1},
        {"x*2*ab", -1},    {"#65,B#", -1},  {"#x#", -1},        {"a[b", -1},  {"#?,[-]#", -1},
        {"#5,*#", 3},      {"#[]#", 2},     {"abc*", 3},        {"#300#", 4}, {"*0*x", 2},
        {"", 0},           {"abc#", 3},     {"#65", 3},         {"#B,1#", 2}, {"*1*a*2*b", 4},
        {"a*1*", 3},       {"*a", 1},       {"#,#", 1},         {"#q#", 1},   {"#x100#", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(tables::CheckFindPattern(c.pattern), c.result) << c.pattern;
}

TEST(CheckFindPattern, LowersOnlyLiteralBytes)
{
    std::string lowered;
    // Text between # signs keeps its case, as lowering [A-Z] would change the range. The letter
    // outside is lowered as UTF-8, not just ASCII: C3 89 becomes C3 A9.
    ASSERT_EQ(tables::CheckFindPattern("AB#X41,[A-Z]#C\xC3\x89", &lowered), -1);
    EXPECT_EQ(lowered, "ab#X41,[A-Z]#c\xC3\xA9");
}

TEST(CompileReplaceText, ItemsKindsAndErrors)
{
    // #U# and #d# set the kind only at the start; in "ab#U#" the same item is an error at 3.
    // Numbers turn into bytes (61 is "="), and ## into one #, while name and date items stay as
    // written in the compiled bytes.
    const struct {
        const char* text;
        int result;
        ReplaceKind kind;
        const char* bytes;
    } cases[] = {
        {"#U#Mr. ", -1, ReplaceKind::InsertBefore, "Mr. "},
        {"#d# new", -1, ReplaceKind::InsertAfter, " new"},
        {"#13,10#", -1, ReplaceKind::Replace, "\r\n"},
        {"#x41,x42#", -1, ReplaceKind::Replace, "AB"},
        {"#61#y", -1, ReplaceKind::Replace, "=y"},
        {"a##b", -1, ReplaceKind::Replace, "a#b"},
        {"#fn#.#FE# in #Fp# (#c#)", -1, ReplaceKind::Replace, "#fn#.#FE# in #Fp# (#c#)"},
        {"#date:yyyy-mm-dd#", -1, ReplaceKind::Replace, "#date:yyyy-mm-dd#"},
        {"", -1, ReplaceKind::Replace, ""},
        {"#Q#", 1, ReplaceKind::Replace, ""},
        {"ab#U#", 3, ReplaceKind::Replace, ""},
        {"x#300#", 5, ReplaceKind::Replace, ""},
        {"abc#13", 4, ReplaceKind::Replace, ""},
        {"#date:#", 1, ReplaceKind::Replace, ""},
        {"#date:'open#", 6, ReplaceKind::Replace, ""},
    };
    for (const auto& c : cases) {
        ReplaceKind kind{};
        std::string bytes;
        EXPECT_EQ(tables::CompileReplaceText(c.text, kind, &bytes), c.result) << c.text;
        // Kind and bytes are compared only for valid texts; in the error rows of the table they
        // are fillers.
        if (c.result < 0) {
            EXPECT_EQ(kind, c.kind) << c.text;
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(CompileTable, BuildsRecordsInRowOrder)
{
    // The same find text twice is no error: both rows are kept, in order, and differ by their case
    // flag.
    tables::TReplacementTable table;
    table.addRow(false, "Word", "#U#new ");
    table.addRow(true, "Word", "x");
    table.addRow(false, "A#X41#", "#13,10#");
    const auto result = tables::CompileTable(table);
    ASSERT_TRUE(result.block);
    const auto& block = *result.block;
    ASSERT_EQ(block.size(), 3u);
    EXPECT_FALSE(block[0].caseSensitive);
    // Only the row that ignores case has its find text lowered; the case-sensitive one below keeps
    // "Word".
    EXPECT_EQ(block[0].find, "word");
    EXPECT_EQ(block[0].kind, ReplaceKind::InsertBefore);
    EXPECT_EQ(block[0].replace, "new ");
    EXPECT_TRUE(block[1].caseSensitive);
    EXPECT_EQ(block[1].find, "Word");
    // The find text keeps its #X41# item unexpanded, whereas the replace text of the same row is
    // already turned into the bytes CR and LF.
    EXPECT_EQ(block[2].find, "a#X41#");
    EXPECT_EQ(block[2].replace, "\r\n");
}

TEST(CompileTable, ReportsTheFirstInvalidRow)
{
    tables::TReplacementTable table;
    table.addRow(false, "ok", "fine");
    table.addRow(false, "ok", "#Q#");
    table.addRow(false, "#300#", "x");
    auto result = tables::CompileTable(table);
    EXPECT_FALSE(result.block);
    // Rows count from zero. Row 2 is invalid as well, but the first bad row is the one reported.
    EXPECT_EQ(result.errorRow, 1);
    EXPECT_FALSE(result.findInvalid);

    // The replace text of this row is still the invalid "#Q#", so the result also shows that the
    // find text is checked first.
    table.findList[1] = "abc*";
    result = tables::CompileTable(table);
    EXPECT_EQ(result.errorRow, 1);
    EXPECT_TRUE(result.findInvalid);
    EXPECT_EQ(result.errorPosition, 3);

    EXPECT_FALSE(tables::CompileTable(tables::TReplacementTable{}).block);
    // An empty table gives no block and yet no error row, so callers must test the block and not
    // errorRow.
    EXPECT_EQ(tables::CompileTable(tables::TReplacementTable{}).errorRow, -1);
}

TEST(CompileMacroTable, LowersWholeFindTexts)
{
    tables::TReplacementTable table;
    // Unlike CompileTable, the macro table lowers what stands between # signs too. In the replace
    // text each ## becomes one #, so four become two.
    table.addRow(false, "#FN#", "a####b");
    const auto block = tables::CompileMacroTable(table);
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[0].find, "#fn#");
    EXPECT_EQ((*block)[0].replace, "a##b");
    table.addRow(false, "", "x");
    // One empty find text refuses the whole table, although its first row is valid.
    EXPECT_FALSE(tables::CompileMacroTable(table));
}

}  // namespace
}  // namespace vrx::test
