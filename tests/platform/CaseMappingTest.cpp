#include "platform/CaseMapping.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

struct CaseRow {
    const char* text;
    const char* upper;
    const char* lower;
};

TEST(CaseMapping, EqualLengthFormsOnly)
{
    const CaseRow rows[] = {
        {"readme.TXT", "README.TXT", "readme.txt"},
        {"Grüße", "GRÜßE", "grüße"},            // ß has no capital of the same length
        {"Привет", "ПРИВЕТ", "привет"},
        {"ǅ", "Ǆ", "ǆ"},
        {"\xff\xfe bad", "\xff\xfe BAD", "\xff\xfe bad"},  // invalid bytes stay as they are
        {"", "", ""},
    };
    for (const CaseRow& row : rows) {
        EXPECT_EQ(os::toUpperCase(row.text), row.upper) << row.text;
        EXPECT_EQ(os::toLowerCase(row.text), row.lower) << row.text;
        EXPECT_EQ(os::toUpperCase(row.text).size(), std::string(row.text).size());
    }
    // U+0131 dotless i (2 bytes) uppercases to 'I' (1 byte): left alone.
    EXPECT_EQ(os::toUpperCase("ı"), "ı");
}

TEST(CaseMapping, CompareIgnoringCase)
{
    EXPECT_TRUE(os::equalsIgnoreCase("ÄBC.txt", "äbc.TXT"));
    EXPECT_LT(os::compareIgnoreCase("a", "B"), 0);
    EXPECT_GT(os::compareIgnoreCase("b", "A"), 0);
    EXPECT_LT(os::compareIgnoreCase("ab", "ABC"), 0);
}

}  // namespace
}  // namespace vrx
