// The plain-text engine on real files: what each mode makes of a file, and the cases whose
// results are easy to get wrong.

#include "EngineTestSupport.h"
#include "ReferenceMatcher.h"
#include "engines/ResultCodes.h"
#include "engines/TextReplacer.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <random>

#include <gtest/gtest.h>

namespace vrx {
namespace {

using namespace engines;

struct ModeCase {
    const char* name;
    std::string input;
    std::string find;
    std::string ending;   // insert between only
    std::string replace;
    int mode;
    bool caseSensitive;
    bool wholeWord;
    std::string expected;
    int result;
    int count;
};

class ModeCases : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeCases, FileBecomesExpected)
{
    const ModeCase& c = GetParam();
    test::TempDir dir;
    const std::string file = dir.write("f.txt", c.input);
    const TReplaceRequest rq = test::request(c.find + c.ending, c.replace, c.caseSensitive, c.wholeWord);
    TTextReplacer engine(nullptr, c.mode, &rq, false);
    engine.FirstPartLen = static_cast<std::int32_t>(c.find.size());
    EXPECT_EQ(engine.ProcessFile(file), c.result);
    EXPECT_EQ(test::readFile(file), c.expected);
    EXPECT_EQ(engine.ReplaceCount, c.count);
    EXPECT_EQ(engine.FileSize, static_cast<std::int64_t>(c.input.size()));
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"f.txt"});
    if (c.mode != kModeInsertToHead && c.mode != kModeInsertToFoot) {
        // The defining matcher agrees (a check on the table as much as on the engine).
        const auto ref = test::referenceMatch(c.input, rq, c.mode, engine.FirstPartLen);
        EXPECT_EQ(ref.count, c.count);
        EXPECT_EQ(ref.output, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextEngine, ModeCases,
    ::testing::Values(
        ModeCase{"NonOverlappingLeftToRight", "aaaa", "aa", "", "b", 1, true, false, "bb", 2, 2},
        ModeCase{"OddRunLeavesTail", "aaa", "aa", "", "b", 1, true, false, "ba", 2, 1},
        ModeCase{"ShorterLeavesNoStaleBytes", "one two one", "one", "", "1", 1, true, false, "1 two 1", 2, 2},
        ModeCase{"Delete", "a-b-c", "-", "", "", 2, true, false, "abc", 2, 2},
        ModeCase{"InsertAfter", "x cat y", "cat", "", "!", 8, true, false, "x cat! y", 2, 1},
        ModeCase{"InsertBeforeKeepsFileCase", "a Cat", "cat", "", "[", 16, false, false, "a [Cat", 2, 1},
        ModeCase{"NoMatchUnchanged", "abc", "zz", "", "y", 1, true, false, "abc", 8, 0},
        ModeCase{"CaseFoldBothWays", "Cat cAT cat", "CAT", "", "dog", 1, false, false, "dog dog dog", 2, 3},
        ModeCase{"CaseFoldUtf8", "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", "", "x", 1, false, false, "x", 2, 1},
        // Ignoring case compares whole characters: the bytes of ё and Ё mix into с and Б, those
        // of і and І into ц and Ж, those of ａ and Ａ into ！; none of those may change.
        ModeCase{"CaseFoldNeverMixesCyrillicForms", "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD1\x91\xD0\xB6 \xD1\x81\xD1\x8B\xD1\x80 \xD0\x91\xD0\xBE\xD1\x80",
                 "\xD1\x91", "", "\xD0\xB5", 1, false, false,
                 "\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\xB5\xD0\xB6 \xD1\x81\xD1\x8B\xD1\x80 \xD0\x91\xD0\xBE\xD1\x80", 2, 2},
        ModeCase{"CaseFoldNeverMixesUkrainianI", "\xD1\x96\xD1\x86\xD0\x96\xD0\x86", "\xD1\x96", "", "i", 1, false, false,
                 "i\xD1\x86\xD0\x96i", 2, 2},
        ModeCase{"CaseFoldNeverMixesFullwidth", "\xEF\xBC\x81\xEF\xBD\x81\xEF\xBC\xA1", "\xEF\xBD\x81", "", "a", 1, false, false,
                 "\xEF\xBC\x81" "aa", 2, 2},
        ModeCase{"WordAtStartAndEnd", "cat and cat", "cat", "", "X", 1, true, true, "X and X", 2, 2},
        ModeCase{"WordNotInsideLongerWords", "cat_ cats scat", "cat", "", "X", 1, true, true, "cat_ cats scat", 8, 0},
        ModeCase{"TabIsAWordByte", "cat\tx", "cat", "", "X", 1, true, true, "cat\tx", 8, 0},
        ModeCase{"WordInParentheses", "(cat)", "cat", "", "X", 1, true, true, "(X)", 2, 1},
        ModeCase{"WordDelimiterKeptBetween", "cat cat", "cat", "", "dog", 1, true, true, "dog dog", 2, 2},
        ModeCase{"InsertAfterWholeWord", "cat,cat", "cat", "", "!", 8, true, true, "cat!,cat!", 2, 2},
        ModeCase{"BetweenReplacesInside", "<b>old</b>", "<b>", "</b>", "X", 32, true, false, "<b>X</b>", 2, 1},
        ModeCase{"BetweenEmptyInside", "<b></b>", "<b>", "</b>", "X", 32, true, false, "<b>X</b>", 2, 1},
        ModeCase{"BetweenNoEnding", "<b>old", "<b>", "</b>", "X", 32, true, false, "<b>old", 8, 0},
        ModeCase{"BetweenEmptyEndingIsInsertAfter", "a<b>c<b>", "<b>", "", "X", 32, true, false, "a<b>Xc<b>X", 2, 2},
        // An empty ending under whole word is insert after a whole-word first part: the rest of a
        // longer word is never taken.
        ModeCase{"BetweenEmptyEndingWholeWord", "category cat, cat", "cat", "", "X", 32, true, true,
                 "category catX, catX", 2, 2},
        ModeCase{"BetweenEndingKeepsFileCase", "[A]x[a]", "[a", "]", "-", 32, false, false, "[A-]x[a-]", 2, 2},
        ModeCase{"HeadOnEmptyFile", "", "top\n", "", "", 4, true, false, "top\n", 2, 1},
        ModeCase{"Foot", "body", "\nend", "", "", 64, true, false, "body\nend", 2, 1},
        ModeCase{"JustFindCounts", "a cat, a cat", "cat", "", "", 128, true, false, "a cat, a cat", 2, 2},
        ModeCase{"JustFindNothing", "dog", "cat", "", "", 128, true, false, "dog", 8, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(TextEngine, MatchAcrossThePieceBoundary)
{
    // "ab" ends one 262 144-byte piece and "c" starts the next; in the second file the bytes
    // before the match fill the output buffer so that "ab" is already written when "c" comes.
    for (const size_t before : {kPieceSize - 2, 2 * kPieceSize - 2}) {
        test::TempDir dir;
        const std::string content = std::string(before, '.') + "abc" + std::string(100, '.');
        const std::string file = dir.write("big.txt", content);
        const TReplaceRequest rq = test::request("abc", "XYZW");
        TTextReplacer engine(nullptr, kModeReplace, &rq, false);
        ASSERT_EQ(engine.ReplaceInFile(file), kResultSuccessful);
        EXPECT_TRUE(test::readFile(file) == std::string(before, '.') + "XYZW" + std::string(100, '.'));
    }
}

TEST(TextEngine, WholeWordDecidedByTheFirstByteOfTheNextPiece)
{
    test::TempDir dir;
    const TReplaceRequest rq = test::request("cat", "X", true, true);
    for (const char next : {' ', 's'}) {
        const std::string content = std::string(kPieceSize - 4, 'x') + " cat" + next + "tail";
        const std::string file = dir.write("w.txt", content);
        TTextReplacer engine(nullptr, kModeReplace, &rq, false);
        const int result = engine.ReplaceInFile(file);
        if (next == ' ') {
            EXPECT_EQ(result, kResultSuccessful);
            EXPECT_TRUE(test::readFile(file) == std::string(kPieceSize - 4, 'x') + " X tail");
        } else {
            EXPECT_EQ(result, kResultUnchanged);
        }
    }
}

TEST(TextEngine, InsertBetweenWithTheGapSpanningManyPieces)
{
    // The text between the first part and the ending has already gone to the temporary file
    // when the ending arrives; it must be replaced and the file cut at the new end.
    test::TempDir dir;
    const std::string content = "head<b>" + std::string(3 * kPieceSize, 'g') + "</b>tail";
    const std::string file = dir.write("gap.txt", content);
    const TReplaceRequest rq = test::request("<b></b>", "X");
    TTextReplacer engine(nullptr, kModeInsertBetween, &rq, false);
    engine.FirstPartLen = 3;
    ASSERT_EQ(engine.InsertAroundMatches(file), kResultSuccessful);
    EXPECT_EQ(test::readFile(file), "head<b>X</b>tail");
}

// Stretches between rare matches long enough to go through the kernel copy, and through the
// read/write path where the file systems refuse it; the result must match the defining matcher.
TEST(TextEngine, LongUnchangedStretchesArriveIntact)
{
    std::mt19937 rng(99);
    test::TempDir dir;
    std::string content(3 * kPieceSize + 12345, '\0');
    for (char& c : content) c = static_cast<char>("abcdefgh \n"[std::uniform_int_distribution<int>(0, 9)(rng)]);
    // Matches at the very start, near piece ends, in the middle of long stretches and at the end.
    for (const size_t at : {size_t{0}, kPieceSize - 2, kPieceSize + 70000, 2 * kPieceSize + 5, content.size() - 5})
        content.replace(at, 5, "<k>z/");
    for (const bool refuse : {false, true}) {
        for (const int mode : {kModeReplace, kModeDelete, kModeInsertAfter, kModeInsertBefore, kModeInsertBetween}) {
            const std::string file = dir.write("long.txt", content);
            const TReplaceRequest rq = test::request("<k>z/", mode == kModeDelete ? "" : "[R]");
            TTextReplacer engine(nullptr, mode, &rq, false);
            engine.FirstPartLen = 3;
            test::FaultInjector faults;
            if (refuse) faults.failCopyRange(EXDEV);
            ASSERT_EQ(engine.ProcessFile(file), kResultSuccessful) << mode << " refused " << refuse;
            const auto expected = test::referenceMatch(content, rq, mode, 3);
            EXPECT_EQ(engine.ReplaceCount, expected.count);
            EXPECT_TRUE(test::readFile(file) == expected.output) << mode << " refused " << refuse;
            if (!refuse) {
                EXPECT_GT(faults.copyRangeCalls(), 0) << mode;
            }
        }
    }
}

TEST(TextEngine, JustFindNeverCreatesAFile)
{
    test::TempDir dir;
    const std::string file = dir.write("r.txt", "needle");
    ::chmod(dir.path().c_str(), 0555);   // any attempt to create a file would fail
    const TReplaceRequest rq = test::request("need");
    TTextReplacer engine(nullptr, kModeJustFind, &rq, true);
    EXPECT_EQ(engine.FindInFile(file), kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 1);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"r.txt"});
}

TEST(TextEngine, MissingFileIsNotFoundInEveryMode)
{
    test::TempDir dir;
    const TReplaceRequest rq = test::request("a", "b");
    for (const int mode : {1, 2, 4, 8, 16, 32, 64, 128}) {
        TTextReplacer engine(nullptr, mode, &rq, true);
        engine.FirstPartLen = 1;
        EXPECT_EQ(engine.ProcessFile(dir / "gone.txt"), kResultNotFound) << mode;
    }
    EXPECT_TRUE(test::namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace vrx
