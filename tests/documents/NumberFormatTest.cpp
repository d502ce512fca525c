/*
 * Checks that numbers are shown as a spreadsheet shows them, and that a shown text can be read
 * back. One table of values, formats and texts drives the first two tests: FormatCellNumber has to
 * give the text, then ReadShownNumber takes that text and its number is formatted again. The last
 * test makes the same round trip with random values. Texts are compared rather than numbers,
 * because showing a value may round it: 12345.678 is shown as 12,345.68 and reads back without the
 * lost digit.
 */
#include "documents/NumberFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::documents {
namespace {

// A row with a format code has id 0; in a row with an empty code the id picks the format.
struct Shown {
    double value;
    long id;
    const char* code;
    const char* text;   // what the spreadsheet shows (en-US)
};

// Dates are day counts with the time as a fraction: 44999.75 is the day before 45000 at three
// quarters of the day, 18:00. Format 46 does not wrap at 24 hours, so 1.5 days show as 36:00:00.
const Shown kShown[] = {
    {45000, 14, "", "3/15/2023"},
    {44999.75, 22, "", "3/14/2023 18:00"},
    {0.5, 18, "", "12:00 PM"},
    {1.5, 46, "", "36:00:00"},
    {45000, 0, "yyyy-mm-dd", "2023-03-15"},
    {45000, 0, "dd mmm yyyy", "15 Mar 2023"},
    {45000.5, 0, "[$-409]mmmm d, yyyy h:mm AM/PM", "March 15, 2023 12:00 PM"},
    {1234.5, 4, "", "1,234.50"},
    {12345.678, 0, "#,##0.00", "12,345.68"},
    {-1234.5, 39, "", "(1,234.50)"},
    {1234.5, 7, "", "$1,234.50 "},
    {0.12, 9, "", "12%"},
    {0.125, 10, "", "12.50%"},
    {12345, 11, "", "1.23E+04"},
    {1e-5, 0, "0.00E+00", "1.00E-05"},
    {42, 2, "", "42.00"},
    {3.14159, 0, "0.0#", "3.14"},
    {3, 0, "0.0#", "3.0"},
    {2023, 1, "", "2023"},
    {1234, 0, "\"EUR \"#,##0", "EUR 1,234"},
    {1234.5, 0, "[$\xE2\x82\xAC-407] #,##0.00", "\xE2\x82\xAC 1,234.50"},
    {0, 0, "0;-0;\"zero\"", "zero"},
    {-5, 0, "0;-0", "-5"},
    {-5, 1, "", "-5"},
    {12.5, 0, "", "12.5"},
};

TEST(NumberFormat, ShowsNumbersAsTheSpreadsheetDoes)
{
    for (const Shown& s : kShown) EXPECT_EQ(FormatCellNumber(s.value, s.id, s.code), s.text) << s.id << " " << s.code;
}

TEST(NumberFormat, AShownTextReadsBackOnlyWhenItIsOneTheFormatGives)
{
    for (const Shown& s : kShown) {
        // A section of literals alone ("zero") stands for no one number.
        if (std::string_view(s.text).find_first_of("0123456789") == std::string_view::npos) continue;
        const auto back = ReadShownNumber(s.text, s.id, s.code);
        ASSERT_TRUE(back) << s.text;
        EXPECT_EQ(FormatCellNumber(*back, s.id, s.code), s.text);
    }
    EXPECT_FALSE(ReadShownNumber("1 234.50", 4, ""));
    EXPECT_FALSE(ReadShownNumber("12", 9, ""));   // a percentage shows its sign
    EXPECT_FALSE(ReadShownNumber("2023-13-45", 0, "yyyy-mm-dd"));
    EXPECT_FALSE(ReadShownNumber("abc", 0, ""));
    // 366 days after 45000, which is 2023-03-15, because 29 February 2024 lies between.
    EXPECT_EQ(ReadShownNumber("2024-03-15", 0, "yyyy-mm-dd"), 45366.0);
}

TEST(NumberFormat, RandomValuesReadBackToTheirOwnText)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> values(-1e6, 1e6);
    for (const long id : {1L, 2L, 3L, 4L, 9L, 10L, 11L, 39L}) {
        for (int i = 0; i < 200; ++i) {
            const double v = values(random);
            const std::string text = FormatCellNumber(v, id, "");
            const auto back = ReadShownNumber(text, id, "");
            ASSERT_TRUE(back) << id << " " << text;
            EXPECT_EQ(FormatCellNumber(*back, id, ""), text);
        }
    }
}

}  // namespace
}  // namespace vrx::documents
