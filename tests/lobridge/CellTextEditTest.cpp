/*
 * Feeds short cell texts to CellTextEdit and checks the rebuilt text together with the number of
 * hits. One table row stands for one mode, flag or wildcard case, and all rows share the
 * replacement "XY". The second test covers the helpers that escape a literal text and cut an
 * overlong search.
 */
#include "lobridge/CellTextEdit.h"

#include <gtest/gtest.h>

#include <optional>

namespace vrx::lobridge {
namespace {

struct EditCase {
    const char32_t* find;
    const char32_t* ending;   // null: none
    int flags;
    int mode;
    const char* text;
    // Empty when the cell is to be left as it is, which is not the same as having no hits: the
    // counting row expects no text but a count of 2.
    std::optional<std::string> expected;
    int count;
};

class CellTextEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(CellTextEditCases, RebuildsTheTextByMode)
{
    const EditCase& c = GetParam();
    CellTextEdit edit(c.find, c.ending ? std::optional<std::u32string_view>(c.ending) : std::nullopt, c.flags, U"XY",
                      c.mode);
    EXPECT_EQ(edit(c.text), c.expected);
    EXPECT_EQ(edit.Count(), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CellTextEditCases,
    ::testing::Values(EditCase{U"ab", nullptr, 0, 1, "xABx ab", "xXYx XY", 2},
                      EditCase{U"ab", nullptr, 1, 1, "xABx ab", "xABx XY", 1},
                      EditCase{U"ab", nullptr, 0, 2, "ab-ab", "-", 2},
                      EditCase{U"ab", nullptr, 0, 16, "1ab2", "1XYab2", 1},
                      EditCase{U"ab", nullptr, 0, 8, "1ab2", "1abXY2", 1},
                      EditCase{U"a?c", nullptr, 0, 1, "abc axc a?c", "XY XY XY", 3},
                      EditCase{U"a~?c", nullptr, 0, 1, "abc a?c", "abc XY", 1},
                      EditCase{U"ab", nullptr, 4, 1, "ab abc", "XY abc", 1},
                      EditCase{U"<", U">", 0, 32, "a<b>c<d>", "a<XY>c<XY>", 2},
                      // Counting never changes anything.
                      EditCase{U"ab", nullptr, 0, 128, "ab ab", std::nullopt, 2},
                      EditCase{U"zz", nullptr, 0, 1, "ab", std::nullopt, 0},
                      EditCase{U"ä", nullptr, 0, 1, "Ä ä", "XY XY", 2}));

TEST(CellPatterns, LiteralTextsAreEscapedAndLongSearchesCut)
{
    EXPECT_EQ(LiteralCellPattern(U"50% off? *now* ~x"), U"50% off~? ~*now~* ~~x");
    EXPECT_EQ(SheetSearchText(U"a", std::u32string_view(U"b")), U"a*b");
    // With 254 letters, the "~" becomes character 255 and the "?" would be cut off, so the whole
    // escape is dropped and 254 characters remain.
    const std::u32string longText(254, U'a');
    // A cut right after an escape character would leave a dangling "~".
    EXPECT_EQ(SheetSearchText(longText + U"~?", std::nullopt), longText);
    EXPECT_EQ(SheetSearchText(std::u32string(300, U'b'), std::nullopt).size(), 255u);
}

}  // namespace
}  // namespace vrx::lobridge
