/*
 * Covers file name masks from their text form to the match. MakePartFilterList cuts a text at its
 * semicolons into items that hold each mask in upper and in lower case, MatchPartFilter tests a
 * name against one item, and MatchPartFilterList asks a whole list. Having both forms of the mask
 * lets a match ignore case. The tables also pin down the less obvious rules for dots, stars and
 * characters of more than one byte, so a change to the matcher should be checked against each row.
 */
#include "core/Masks.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

TEST(MakePartFilterList, SplitsTrimsAndDropsEmptyPieces)
{
    struct Case {
        const char* text;
        // The items keep the order of the text, as "b*;a*" shows. Control characters at the ends
        // are trimmed like spaces.
        std::vector<std::pair<std::string, std::string>> items;   // upper, lower
    } const cases[] = {
        {"", {}},
        {" ; ;\t;", {}},
        {" *.txt ; ; *.doc ", {{"*.TXT", "*.txt"}, {"*.DOC", "*.doc"}}},
        {"my file?.TXT", {{"MY FILE?.TXT", "my file?.txt"}}},
        {"b*;a*", {{"B*", "b*"}, {"A*", "a*"}}},
        {"\x01*.Ä\n", {{"*.Ä", "*.ä"}}},
    };
    for (const Case& c : cases) {
        const TPartFilterList list = MakePartFilterList(c.text);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(list.size(), c.items.size()) << c.text;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].UpperMask, c.items[i].first) << c.text;
            EXPECT_EQ(list[i].LowerMask, c.items[i].second) << c.text;
            // The length is in bytes, not characters: "*.Ä" has 4.
            EXPECT_EQ(list[i].MaskLength, static_cast<int>(c.items[i].first.size()));
        }
    }
}

TEST(MakePartFilterList, AppendsToAnExistingList)
{
    TPartFilterList list = MakePartFilterList("*.a");
    // This form adds to the list it is given and keeps what is already there.
    MakePartFilterList("*.b", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].LowerMask, "*.b");
    FreePartFilterList(list);
    EXPECT_TRUE(list.empty());
}

TEST(MatchPartFilter, FollowsTheMatcherRules)
{
    // "*.*" and "*." also take README, which has no dot, while "*.txt" needs a real one and so
    // refuses "atxt". A "*" may stand for nothing, but "?" always needs a character. In "a*b*c"
    // the pieces must come in order: in "acb" no "c" is left once the "b" is found.
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } const cases[] = {
        {"*.TXT", "notes.txt", true},
        {"*.TXT", "NOTES.TXT", true},
        {"*.txt", "NoTeS.TxT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "a.txt", true},
        {"*.txt", "atxt", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "", false},
        {"a?c", "abc", true},
        {"a?c", "abcd", false},
        {"a?c", "ac", false},
        {"*", "anything at all", true},
        {"*", "", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.", "README", true},
        {"abc*", "abc", true},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"abc", "ab", false},
        {"abc", "xabc", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "abcabc", true},
        {"a*b*c", "acb", false},
        {"*ab", "aab", true},      // a failed segment is retried one position further on
        {"*aab", "aaab", true},
        {"*a*", "bbb", false},
        {"a*.", "abc", true},      // the rest "." is accepted once the name is used up
        {"ab.", "ab", false},      // ...but only after the attempts have run out
        {"*b.", "ab", false},
        {"**a", "ba", true},
        {"*?", "x", true},
        {"*?", "", false},
        {"te?t*.d?c", "TEXTfile.DOC", true},
        {"my file.txt", "MY FILE.TXT", true},
    };
    for (const Case& c : cases) {
        const TPartFilterList list = MakePartFilterList(c.mask);
        // Each mask must give exactly one item, since only list[0] is matched.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(MatchPartFilter(c.name, list[0]), c.matches) << c.mask << " / " << c.name;
    }
}

// Names are UTF-8: literals fold through the case mapping, "?" takes one whole character.
TEST(MatchPartFilter, MatchesWholeUtf8Characters)
{
    // Names are not normalised before the comparison: an "é" made of "e" and a combining accent
    // does not match the single character "é".
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } const cases[] = {
        {"*.ÄÖ", "x.äö", true},
        {"ÉTÉ*", "été 2026.txt", true},
        {"Straße", "STRASSE", false},   // no mapping of unequal length
        {"straße", "STRAßE", true},
        {"?", "é", true},               // two bytes, one character
        {"??", "é", false},
        {"a?c", "aжc", true},
        {"a?c", "a\xff" "c", true},     // a byte that is not UTF-8 counts as one character
        {"?.txt", "日.txt", true},
        {"*本", "日本", true},
        {"*é", "e\xcc\x81", false},     // a combining sequence is two characters
        {"Ж*", "жук", true},
    };
    for (const Case& c : cases) {
        const TPartFilterList list = MakePartFilterList(c.mask);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(MatchPartFilter(c.name, list[0]), c.matches) << c.mask << " / " << c.name;
    }
}

TEST(MatchPartFilterList, FirstMatchingItemWinsAndEmptyListGivesDefault)
{
    const TPartFilterList list = MakePartFilterList("*.doc; *.txt");
    EXPECT_TRUE(MatchPartFilterList("a.TXT", list));
    EXPECT_TRUE(MatchPartFilterList("a.doc", list, false));
    // The default of true does not help here: it is used only for a list without items, never for
    // a name that no mask takes.
    EXPECT_FALSE(MatchPartFilterList("a.xls", list, true));

    // Separators and spaces alone give no items, so the default decides below.
    const TPartFilterList empty = MakePartFilterList(" ; ");
    EXPECT_TRUE(MatchPartFilterList("whatever", empty, true));
    EXPECT_FALSE(MatchPartFilterList("whatever", empty, false));
}

}  // namespace
}  // namespace vrx
