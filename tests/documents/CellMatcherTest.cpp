/*
 * Checks text matching and text editing on in-memory stories, with no document file opened. A
 * table of cases sends a text through a cell pattern and runPattern, then compares the rebuilt
 * text and the number of occurrences. Two randomized tests hold findAll against a plain scan, and
 * another holds applyEdits on a text cut into pieces against the same edits on one string. The
 * generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "documents/DocumentEdit.h"
#include "documents/TextPattern.h"
#include "documents/XmlTokenizer.h"
#include "platform/CaseMapping.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::documents {
namespace {

struct CellCase {
    const char* name;
    const char* text;
    const char* find;
    // An empty string is not the same as null: it becomes a present but empty ending, so finding
    // "a" in "ab ab" puts the insert right behind each a and gives "a-b a-b".
    const char* ending;   // null: no insert between
    const char* replace;
    bool caseSensitive;
    bool wholeWord;
    int mode;
    int count;
    const char* expected;
};

// Builds a story of one piece listed in one segment, so an offset in the story is also an offset
// in the text. count receives the occurrences found, which can be above zero while the text stays
// as it was, as in just_find.
std::string applyCell(const CellCase& c, int& count)
{
    // The string is held in a named local because the pattern is built from a view of it, which
    // must not outlive the string.
    const auto ending = c.ending ? std::optional<std::u32string>(toU32(c.ending)) : std::nullopt;
    const TextPattern pattern = TextPattern::cell(toU32(c.find), c.caseSensitive, c.wholeWord,
                                                  ending ? std::optional<std::u32string_view>(*ending) : std::nullopt);
    StoryText story;
    story.pieces.emplace_back();
    story.pieces[0].text = toU32(c.text);
    story.segments.push_back({0});
    const std::u32string replace = toU32(c.replace);
    const StoryPass pass = runPattern(story, pattern, c.mode, [&](auto, const auto&) { return replace; });
    count = pass.count;
    // Changes are optional per piece; with none for piece 0 the input text itself is the result.
    return pass.changes.empty() || !pass.changes[0] ? c.text : toUtf8(pass.changes[0]->text);
}

class CellMatcherCases : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellMatcherCases, RebuildTheText)
{
    int count = 0;
    EXPECT_EQ(applyCell(GetParam(), count), GetParam().expected);
    // applyCell has filled count by this point, so the text has to be checked first.
    EXPECT_EQ(count, GetParam().count);
}

// The case name becomes part of the test's name through the lambda at the end, so it must be
// unique and hold just letters, digits and underscores. An inner star takes the shortest stretch,
// giving two matches in "a1b a22b", while a star at the end takes the rest of the text. After a
// match the search goes on behind it: "aa" is found in "aaaa" at 0 and 2, not at 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, CellMatcherCases,
    ::testing::Values(
        // Letter case is ignored character by character: ё/Ё never reach с or Б.
        CellCase{"case_by_whole_characters", "Ёлка ёж сыр Бор", "ё", nullptr, "е", false, false, kModeReplace, 2,
                 "елка еж сыр Бор"},
        CellCase{"question_mark_any_one", "abc axc ac", "a?c", nullptr, "#", false, false, kModeReplace, 2, "# # ac"},
        CellCase{"tilde_makes_it_literal", "abc a?c", "a~?c", nullptr, "#", false, false, kModeReplace, 1, "abc #"},
        CellCase{"tilde_star", "a*b ab", "a~*b", nullptr, "#", false, false, kModeReplace, 1, "# ab"},
        CellCase{"star_shortest_inside", "a1b a22b", "a*b", nullptr, "#", false, false, kModeReplace, 2, "# #"},
        CellCase{"star_at_end_takes_the_rest", "xab cd", "a*", nullptr, "#", false, false, kModeReplace, 1, "x#"},
        CellCase{"ignores_case", "ABC abc", "abc", nullptr, "x", false, false, kModeReplace, 2, "x x"},
        CellCase{"case_sensitive", "ABC abc", "abc", nullptr, "x", true, false, kModeReplace, 1, "ABC x"},
        CellCase{"non_ascii_case", "\xC3\x84rger \xC3\xA4rger", "\xC3\xA4rger", nullptr, "x", false, false, kModeReplace,
                 2, "x x"},
        CellCase{"whole_word", "cat cats (cat)", "cat", nullptr, "dog", false, true, kModeReplace, 2, "dog cats (dog)"},
        CellCase{"delete", "a-b-c", "-", nullptr, "", false, false, kModeDelete, 2, "abc"},
        CellCase{"insert_before", "a-b", "-", nullptr, "<", false, false, kModeInsertBefore, 1, "a<-b"},
        CellCase{"insert_after", "a-b", "-", nullptr, ">", false, false, kModeInsertAfter, 1, "a->b"},
        CellCase{"insert_between", "[x] and [yy]", "[", "]", "z", false, false, kModeInsertBetween, 2, "[z] and [z]"},
        CellCase{"insert_between_empty_ending", "ab ab", "a", "", "-", false, false, kModeInsertBetween, 2, "a-b a-b"},
        CellCase{"insert_between_nothing_between", "[]", "[", "]", "z", false, false, kModeInsertBetween, 1, "[z]"},
        CellCase{"just_find", "aaa", "a", nullptr, "", false, false, kModeJustFind, 3, "aaa"},
        CellCase{"no_overlap", "aaaa", "aa", nullptr, "b", false, false, kModeReplace, 2, "bb"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pattern engine against a plain reference on random texts: literal finds, with and
// without case, and "?" must give the same leftmost, non-overlapping occurrences.
// Where occurrences start by a plain scan: non-overlapping, left to right, each find character
// against one text character by the given rule.
template <class Same>
std::vector<size_t> referenceStarts(const std::u32string& text, const std::u32string& find, Same same)
{
    std::vector<size_t> starts;
    // The bound adds find.size() instead of subtracting it, because the unsigned difference would
    // wrap when the find text is longer than the text. The find text must not be empty, or pos
    // would never advance; both callers draw at least one character.
    for (size_t pos = 0; pos + find.size() <= text.size();) {
        bool hit = true;
        for (size_t k = 0; k < find.size() && hit; ++k) hit = same(text[pos + k], find[k]);
        if (hit) starts.push_back(pos), pos += find.size();
        else ++pos;
    }
    return starts;
}

std::vector<size_t> startsOf(const TextPattern& pattern, const std::u32string& text)
{
    std::vector<size_t> starts;
    for (const TextMatch& m : pattern.findAll(text)) starts.push_back(m.start);
    return starts;
}

TEST(CellMatcher, AgreesWithAPlainReferenceOnRandomTexts)
{
    std::mt19937 random(7);
    const std::u32string alphabet = U"abAB? ";
    for (int round = 0; round < 3000; ++round) {
        std::u32string text, find;
        // The distribution is drawn once, as the loop's starting value, and i then counts down. A
        // text shorter than the find text is a wanted case and must give no starts.
        for (int i = std::uniform_int_distribution<>(0, 20)(random); i > 0; --i) text += alphabet[random() % 5];
        for (int i = std::uniform_int_distribution<>(1, 3)(random); i > 0; --i) find += alphabet[random() % 5];
        const bool caseSensitive = random() % 2;
        auto same = [&](char32_t t, char32_t f) {
            if (f == '?') return true;
            if (caseSensitive) return t == f;
            // Setting bit 0x20 folds ASCII letters: 'A' is 0x41 and becomes 0x61, which is 'a'. A
            // '?' in the text is 0x3F, which has that bit already, so it stays apart from the
            // letters.
            return (t | 0x20) == (f | 0x20);
        };
        // ASSERT ends the test at the first differing round, so the printed text and find belong
        // to that one round.
        ASSERT_EQ(startsOf(TextPattern::cell(find, caseSensitive, false), text), referenceStarts(text, find, same))
            << toUtf8(text) << " / " << toUtf8(find);
    }
}

// The same over letters of several scripts whose case forms share bytes with other letters.
TEST(CellMatcher, AgreesWithTheCharacterRuleOverMixedScripts)
{
    std::mt19937 random(20261221);
    const std::u32string alphabet = U"aAbёЁсБіІцЖａＡ！éÉ©σΣς中 ";
    for (int round = 0; round < 3000; ++round) {
        std::u32string text, find;
        for (int i = std::uniform_int_distribution<>(0, 20)(random); i > 0; --i) text += alphabet[random() % alphabet.size()];
        for (int i = std::uniform_int_distribution<>(1, 3)(random); i > 0; --i) find += alphabet[random() % alphabet.size()];
        const bool caseSensitive = random() % 4 == 0;
        auto same = [&](char32_t t, char32_t f) {
            // The find character is mapped, not the text character, so the rule need not work both
            // ways: where ς maps up to Σ and Σ maps down to σ, a find of ς takes Σ but a find of Σ
            // does not take ς.
            return t == f || (!caseSensitive && (t == os::lowerOf(f) || t == os::upperOf(f)));
        };
        ASSERT_EQ(startsOf(TextPattern::cell(find, caseSensitive, false), text), referenceStarts(text, find, same))
            << toUtf8(text) << " / " << toUtf8(find);
    }
}

TEST(WordPattern, ExpandCaretCodes)
{
    // The expected literal is split after \x0B and \x0E because a hex escape takes in the hex
    // digits that follow: "\x0Bd" would be the single character 0xBD.
    EXPECT_EQ(expandCaretCodes(U"a^pb^tc^ld^ne^sf^~g^=h^+i"), U"a\rb\tc\x0B" U"d\x0E" U"e\u00A0" U"f\x1E" U"g\u2013h\u2014i");
    // An unknown code, a caret behind a backslash and a caret at the very end come back as
    // written, backslash included.
    EXPECT_EQ(expandCaretCodes(U"^x \\^p ^"), U"^x \\^p ^");
    TextMatch match;
    match.start = 1;
    match.end = 2;
    // The match covers offset 1 up to but not including 2, the "x" of "axb", and ^& stands for
    // that text.
    EXPECT_EQ(wordReplacement(U"[^&]", U"axb", match, false), U"[x]");
}

}  // namespace
}  // namespace vrx::documents

namespace vrx::documents {
namespace {

// Edits applied to a text split into pieces in any way must give what the same edits give on
// the text in one piece.
TEST(StoryEdits, AgreeWithTheTextInOnePieceOnRandomSplits)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::u32string text;
        for (int i = std::uniform_int_distribution<>(1, 24)(random); i > 0; --i) text += static_cast<char32_t>('a' + random() % 26);
        StoryText story;
        story.segments.emplace_back();
        for (size_t at = 0; at < text.size();) {
            const size_t size = std::min<size_t>(text.size() - at, random() % 5);   // empty pieces too
            TextPiece piece;
            piece.text = text.substr(at, size);
            // The index is taken before the push, so it is the one the new piece is about to get.
            story.segments[0].push_back(story.pieces.size());
            story.pieces.push_back(piece);
            at += size;
        }
        const bool after = random() % 2;
        std::vector<TextEdit> edits;
        std::u32string expected;
        size_t copied = 0;
        // As the modes make them: replace, delete and insert before put the text before the
        // first character they touch; insert after puts it after the character before.
        for (size_t pos = random() % text.size(); pos < text.size(); pos += 1 + random() % 6) {
            TextEdit edit;
            // An insert after needs a character in front of it, so it starts at offset 1 or later;
            // the text has at least one character.
            edit.from = after ? std::max<size_t>(pos, 1) : pos;
            edit.to = after ? edit.from : std::min(text.size(), pos + random() % 3);
            edit.insert = std::u32string(1 + random() % 2, U'#');
            edit.anchor = after ? edit.from - 1 : edit.from;
            edit.after = after;
            expected += text.substr(copied, edit.from - copied) + edit.insert;
            copied = edit.to;
            // The loop then adds 1 to 6, so the next edit starts beyond this one's end. Edits stay
            // in ascending order without overlap, which the running copy into expected relies on.
            pos = std::max(pos, edit.to);
            edits.push_back(edit);
        }
        expected += text.substr(copied);
        std::vector<std::optional<PieceChange>> changes;
        applyEdits(story, 0, edits, changes);
        std::u32string got;
        // changes may be shorter than the list of pieces, and an empty slot means the piece keeps
        // its own text.
        for (size_t i = 0; i < story.pieces.size(); ++i)
            got += i < changes.size() && changes[i] ? changes[i]->text : story.pieces[i].text;
        ASSERT_EQ(toUtf8(got), toUtf8(expected)) << toUtf8(text) << " round " << round;
    }
}

}  // namespace
}  // namespace vrx::documents
