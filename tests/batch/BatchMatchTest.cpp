// The batch matching rules on hand-picked cases, then the engine against the plain reference.
#include "BatchTestSupport.h"
#include "ReferenceBatch.h"

#include "batch/BatchText.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::test {
namespace {

using batch::ReplaceKind;

struct MatchCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Row> rows;
    std::string input;
    std::string expected;
    int count;
};

class BatchRules : public ::testing::TestWithParam<MatchCase> {};

TEST_P(BatchRules, GivesTheExpectedText)
{
    const MatchCase& c = GetParam();
    const auto block = blockOf(c.rows);
    // Sizes 1 and 3 cut a match such as "category" into several pieces: the result must not depend
    // on where the input is split.
    for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        int count = 0;
        EXPECT_EQ(runScanner(block, c.input, count, piece), c.expected) << "piece " << piece;
        EXPECT_EQ(count, c.count) << "piece " << piece;
    }
    int refCount = 0;
    // The reference faces the same hand-written answers, which gives its verdicts in the random
    // tests below a footing of their own.
    EXPECT_EQ(ReferenceBatch(block).apply(c.input, refCount), c.expected) << "reference";
    EXPECT_EQ(refCount, c.count);
}

// ci builds a row that ignores case, cs one that minds it; the kind is Replace unless given.
const Row ci(std::string f, std::string r, ReplaceKind k = ReplaceKind::Replace) { return {f, r, false, k}; }
const Row cs(std::string f, std::string r, ReplaceKind k = ReplaceKind::Replace) { return {f, r, true, k}; }

// The first cases settle the choice between rows. In "category", "cat" is complete after 3 bytes
// and "category" after 8, so the former wins and "egory" is left. On "abc", the rows "bc" and
// "abc" end together and the earlier start wins; equal rows go by table order. After a match the
// scan goes on behind it, so "aa" in "aaa" gives "ba". A final star completes at the end of the
// input or at a break: on "aqa", "q" is done first, which ends the candidate of the first "a", and
// the second "a" gives X.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRules,
    ::testing::Values(
        MatchCase{"EarliestCompletionWins", {ci("cat", "dog"), ci("category", "class")}, "category", "dogegory", 1},
        MatchCase{"EarliestStartOnEqualEnd", {ci("bc", "2"), ci("abc", "1")}, "abc", "1", 1},
        MatchCase{"EarlierRowOnEqualRows", {ci("ab", "1"), ci("ab", "2")}, "ab ab", "1 1", 2},
        MatchCase{"EveryStartTried", {ci("ab", "X")}, "aab", "aX", 1},
        MatchCase{"NoOverlapLeftToRight", {ci("aa", "b")}, "aaa", "ba", 1},
        MatchCase{"IgnoresCase", {ci("cat", "x")}, "Cat CAT cat", "x x x", 3},
        MatchCase{"CaseSensitiveRow", {cs("Cat", "x")}, "Cat CAT cat", "x CAT cat", 1},
        MatchCase{"LettersOutsideAscii", {ci("\xC3\xA9t\xC3\xA9", "summer")}, "\xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9",
                  "summer summer", 2},
        MatchCase{"CodesCompareExactly", {ci("#x41,x42#", "X")}, "AB ab", "X ab", 1},
        MatchCase{"DecimalCodes", {ci("#13,10#", " ")}, "a\r\nb\nc", "a b\nc", 1},
        MatchCase{"Set", {ci("a#[0-9]#b", "X")}, "a5b axb", "X axb", 1},
        // A "[" outside an item is a literal byte: a set is an element of an item.
        MatchCase{"BracketsOutsideItemsAreLiteral", {cs("[TODO]", "DONE")}, "[TODO] Do it today", "DONE Do it today", 1},
        MatchCase{"BracketedDigitIsLiteral", {ci("[1]", "one")}, "a1 [1]", "a1 one", 1},
        // "?" and sets take a whole character of UTF-8 text, a single byte of 8-bit text.
        MatchCase{"AnyTakesAWholeCharacter", {ci("caf#?#", "X")}, "caf\xC3\xA9!", "X!", 1},
        MatchCase{"SetTakesWholeCharacters", {ci("#[\xC3\xA9\xC3\xA8]#", "e")}, "caf\xC3\xA9", "cafe", 1},
        MatchCase{"SetRangeOfLetters", {cs("#[\xD0\xB0-\xD1\x8F]#", "*")}, "\xD1\x91\xD0\xB4" "a", "\xD1\x91*a", 1},
        MatchCase{"NegatedSetTakesAWholeCharacter", {cs("x#[^a]#y", "Z")}, "x\xE4\xB8\xADy xay", "Z xay", 1},
        MatchCase{"AnyTakesOneByteOfEightBitText", {ci("caf#?#", "X")}, "caf\xE9!", "X!", 1},
        MatchCase{"CodesStayBytes", {cs("caf#xC3#", "X")}, "caf\xC3\xA9", "X\xA9", 1},
        // Ignoring case compares whole characters: ё/Ё never match с or Б.
        MatchCase{"CaseFoldNeverMixesForms", {ci("\xD1\x91", "\xD0\xB5")},
                  "\xD0\x81\xD0\xBB \xD1\x91\xD0\xB6 \xD1\x81 \xD0\x91", "\xD0\xB5\xD0\xBB \xD0\xB5\xD0\xB6 \xD1\x81 \xD0\x91", 2},
        MatchCase{"CaseFoldNeverMixesFormsInThreadRows", {ci("\xD1\x96#*#!", "-")}, "\xD1\x86x! \xD0\x86y!", "\xD1\x86x! -", 1},
        MatchCase{"NegatedSet", {ci("a#[^0-9]#b", "X")}, "a5b axb", "a5b X", 1},
        MatchCase{"SetInItem", {ci("a#[0-9],?#b", "X")}, "a5zb a55", "X a55", 1},
        MatchCase{"EscapedHashAndStar", {cs("##1**", "X")}, "#1* #1", "X #1", 1},
        MatchCase{"InsertBefore", {ci("word", "new ", ReplaceKind::InsertBefore)}, "a word", "a new word", 1},
        MatchCase{"InsertAfter", {ci("word", " new", ReplaceKind::InsertAfter)}, "word.", "word new.", 1},
        MatchCase{"StarTakesTheShortestRun", {ci("a#*#c", "X")}, "abbbc abc", "X X", 2},
        MatchCase{"StarMayBeEmpty", {ci("a#*#c", "X")}, "ac", "X", 1},
        MatchCase{"FinalStarReachesTheEnd", {ci("b#*#", "X")}, "aabxyz", "aaX", 1},
        MatchCase{"FinalStarYieldsToEarlierCompletion", {ci("a#*#", "X"), ci("q", "Y")}, "aqa", "aYX", 2},
        MatchCase{"BreakEndsAFinalStar", {cs("BEGIN#*#", ""), cs("END#B#", "END")}, "x BEGIN y END z", "x  z", 1},
        MatchCase{"RepetitionIsGreedy", {ci("x*2*ab", "R")}, "xababab!", "R!", 1},
        MatchCase{"RepetitionBelowItsMinimum", {ci("x*2*ab", "R")}, "xab!", "xab!", 0},
        MatchCase{"RepetitionHandsBytesBack", {ci("x*1*abc", "R"), ci("bx", "Q")}, "xabcabx", "RaQ", 2},
        MatchCase{"RepetitionToTheEnd", {ci("x*1*ab", "R")}, "xabab", "R", 1},
        MatchCase{"EmptyInput", {ci("a", "b")}, "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchReplaceInText, FindTextsAreLiteral)
{
    // "#" and "*" are plain bytes here, and rows that ignore case match either case.
    const auto block = blockOf({ci("#fn#", "report"), ci("#fe#", "txt"), ci("*", "star")});
    std::int64_t count = 0;
    EXPECT_EQ(batch::BatchReplaceInText("#FN#.#Fe# *", block, 3, count), "report.txt star");
    EXPECT_EQ(count, 3);
    // The third argument is the number of rows in use. With 0 the text comes back as it is, and
    // count goes from 3 to 0: the call sets it and does not add to it.
    EXPECT_EQ(batch::BatchReplaceInText("#FN#", block, 0, count), "#FN#");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(batch::BatchReplaceInText("", block, 3, count), "");
}

TEST(BatchReplaceInText, KindIsNotUsed)
{
    const auto block = blockOf({ci("a", "b", ReplaceKind::InsertBefore)});
    std::int64_t count = 0;
    // Going by the kind would give "xbax"; plain replacement gives "xbx".
    EXPECT_EQ(batch::BatchReplaceInText("xax", block, 1, count), "xbx");
}

TEST(ReadBatchPair, GivesFlagsAndTextsWithoutLineFeeds)
{
    const auto block = blockOf({ci("a\r\nb", "x\n"), cs("Q", "r")});
    batch::TBatchPair pair;
    // Rows are numbered from 1, so 0 and 3 lie outside a block of two. Only the line feed is
    // dropped: "a\r\nb" keeps its carriage return.
    ASSERT_TRUE(batch::ReadBatchPair(block, 1, pair));
    EXPECT_EQ(pair.flags, 0);
    EXPECT_EQ(pair.find, "a\rb");
    EXPECT_EQ(pair.replace, "x");
    ASSERT_TRUE(batch::ReadBatchPair(block, 2, pair));
    EXPECT_EQ(pair.flags, 1);
    EXPECT_FALSE(batch::ReadBatchPair(block, 3, pair));
    EXPECT_FALSE(batch::ReadBatchPair(block, 0, pair));
}

// Rows that repeat a part many times, on runs that give them many candidates at once (a run
// shorter than the minimum keeps every start alive): the work must grow with the input, not
// with its square.
TEST(BatchScannerWork, RunawayRowsStayLinearInTheInput)
{
    struct Case {
        const char* find;
        char fill;
    };
    // Except for the 3, the minimums lie above what 8001 bytes can hold (9999 times "xx" needs
    // 19998), so candidates stay alive without completing. The row with the 3 gets the same effect
    // from a "b" that never comes.
    const Case cases[] = {{"*100000*x", 'x'}, {"*100000*#?#", 'x'}, {"*9999*xx", 'x'}, {"#*#*9999*x", 'x'},
                          {"x*50000*#[xa]#", 'a'}, {"*3*a#*#b", 'a'}, {"*99999*#?#x", 'x'}};
    for (const Case& c : cases) {
        const batch::BatchProgram program = batch::BatchProgram::compile(blockOf({ci(c.find, "Y")}));
        auto workFor = [&](std::size_t size) {
            // The leading x gives the row that begins with "x" a place to start in a run of "a".
            const std::string text = std::string(1, 'x') + std::string(size, c.fill);
            batch::BatchScanner scanner(program);
            batch::MemoryInput in(text);
            batch::StringOutput out;
            return scanner.run(in, out).work;
        };
        const std::int64_t small = workFor(2000);
        const std::int64_t large = workFor(8000);
        // The input grows fourfold: linear work stays near 4 times, while quadratic work would
        // reach about 16. The 100 leaves room for fixed costs.
        EXPECT_LE(large, 5 * small + 100) << c.find << ": " << small << " then " << large;
        // Caps the work at 64 per byte, so growth that is linear but costly fails too.
        EXPECT_LE(large, 64 * 8001) << c.find;
    }
}

// A stop request that comes while candidates keep every byte busy ends the scan within a few
// thousand bytes, not at the end of the piece.
TEST(BatchScannerWork, StopIsSeenInsideABusyPiece)
{
    class StoppingInput : public PiecewiseInput {
    public:
        StoppingInput(const std::string& text, std::atomic<bool>& stop) : PiecewiseInput(text), stop_(stop) {}
        bool read(std::int64_t position, char* out, std::size_t length) override
        {
            stop_ = true;   // asked to stop just as the piece arrives
            return PiecewiseInput::read(position, out, length);
        }

    private:
        std::atomic<bool>& stop_;
    };
    const batch::BatchProgram program = batch::BatchProgram::compile(blockOf({ci("a#*#b", "Y")}));
    const std::string text = "a" + std::string(1 << 20, 'x');
    std::atomic<bool> stop{false};
    StoppingInput in(text, stop);
    // A piece of 2 MiB holds the whole text of 1 MiB plus one byte, so a check made only between
    // pieces would come after everything was scanned.
    batch::BatchScanner scanner(program, 1 << 21);
    batch::StringOutput out;
    const batch::ScanResult result = scanner.run(in, out, &stop);
    EXPECT_FALSE(result.ok);
    // That is 24576 units of work, against more than a million bytes of text.
    EXPECT_LT(result.work, 3 * 8192);
}

// Random tables in the whole pattern language against the reference.
class RandomTables {
public:
    // scripts: texts and literals of whole characters from several scripts and stray bytes.
    explicit RandomTables(unsigned seed, bool scripts = false) : rng_(seed), scripts_(scripts) {}

    std::string text(int maxLength)
    {
        if (scripts_) return randomTokens(rng_, mixedScriptTokens(), static_cast<std::size_t>(pick(maxLength + 1)));
        static const char alphabet[] = "abcAB#x";
        std::string s(pick(maxLength + 1), ' ');
        // sizeof counts the closing zero byte, so one is taken off to keep it out of the texts.
        for (char& ch : s) ch = alphabet[pick(sizeof alphabet - 1)];
        return s;
    }

    std::string element()
    {
        if (scripts_) {
            switch (pick(12)) {
            case 0: return "#?#";
            case 1: return "#[\xD0\xB0-\xD1\x8F]#";           // Cyrillic small letters
            case 2: return "#[^\xD1\x91" "a]#";
            case 3: return "#[\xFF\xD1-\xD2]#";                // bytes that are not UTF-8
            case 4: return "#xD1#";
            case 5: return "#*#";
            case 6: return "[" + randomTokens(rng_, mixedScriptTokens(), 1) + "]";
            default: return randomTokens(rng_, mixedScriptTokens(), 1);
            }
        }
        // Half of the 16 draws give a plain letter. Codes 97, x62 and x41 stand for a, b and A,
        // letters that text() can also draw, so coded elements find matches as well.
        switch (pick(16)) {
        case 0: return "#97#";
        case 1: return "#x62,x41#";
        case 2: return "#?#";
        case 3: return "[ab]";
        case 4: return "#[^a]#";
        case 5: return "#*#";
        case 6: return "#97,B#";
        case 7: return "##";
        default: return std::string(1, "abcAx"[pick(5)]);
        }
    }

    Row row()
    {
        Row r;
        const int elements = 1 + pick(4);
        // One row in six gets a repetition mark; in the others marker is -1 and never equals i.
        // The mark goes before the chosen element and asks for at least 1 or 2 rounds.
        const int marker = pick(6) == 0 ? pick(elements) : -1;
        for (int i = 0; i < elements; ++i) {
            if (i == marker) r.find += "*" + std::to_string(1 + pick(2)) + "*";
            std::string e = element();
            // Half of the "[ab]" elements become a set; the rest stay four literal bytes.
            if (e == "[ab]" && pick(2) == 0) e = "#[ab]#";
            r.find += e;
        }
        r.caseSensitive = pick(2) == 0;
        static const char* replaces[] = {"", "X", "YZ", "a"};
        r.replace = replaces[pick(4)];
        // Relies on the three kinds having the values 1 to 3.
        r.kind = static_cast<ReplaceKind>(1 + pick(3));
        return r;
    }

    // Gives 0 to n - 1. n must be at least 1, since n - 1 wraps for 0.
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }

private:
    // The draws share this one generator, so adding, removing or reordering a draw changes the
    // tables that follow it for the same seed.
    std::mt19937 rng_;
    bool scripts_ = false;
};

// Returns how many of the cases changed something, so a test can tell it compared real work.
int compareRandomTables(RandomTables& random, int rounds, int maxInput)
{
    int cases = 0;
    int changed = 0;
    while (cases < rounds) {
        std::vector<Row> rows;
        const int count = 1 + random.pick(4);
        for (int i = 0; i < count; ++i) {
            Row r = random.row();
            // Random parts need not add up to a valid pattern, so such rows are left out; a table
            // left with no rows is drawn again and does not count as a case.
            if (batch::parseFindPattern(r.find, r.caseSensitive).valid()) rows.push_back(r);
        }
        if (rows.empty()) continue;
        const auto block = blockOf(rows);
        const std::string input = random.text(maxInput);
        int expectedCount = 0;
        const std::string expected = ReferenceBatch(block).apply(input, expectedCount);
        std::string table;
        for (const Row& r : rows) table += (r.caseSensitive ? "+" : "") + r.find + "=" + r.replace + " ";
        for (std::size_t piece : {std::size_t(0), std::size_t(1 + random.pick(5))}) {
            int got = 0;
            const std::string output = runScanner(block, input, got, piece);
            EXPECT_EQ(output, expected) << "table " << table << "input '" << input << "' piece " << piece;
            EXPECT_EQ(got, expectedCount);
            // Ends at the first difference, so that one cause does not print thousands of
            // failures. EXPECT with a return stands in for ASSERT, which needs a void function.
            if (output != expected || got != expectedCount) return changed;
        }
        // The same rows as literal texts (as file macros use them).
        int literalCount = 0;
        int refLiteralCount = 0;
        const std::string literal = runScanner(block, input, literalCount, 0, true);
        EXPECT_EQ(literal, ReferenceBatch(block, true).apply(input, refLiteralCount)) << "literal table " << table;
        EXPECT_EQ(literalCount, refLiteralCount);
        if (literalCount != refLiteralCount) return changed;
        // Counts a table once, however many replacements it made.
        changed += expectedCount > 0 ? 1 : 0;
        ++cases;
    }
    return changed;
}

TEST(BatchDifferential, PatternTablesMatchTheReference)
{
    RandomTables random(20261220);
    // Of the 3000 tables at least 1001 must replace something; otherwise the comparison would
    // mostly be of untouched texts and prove little.
    EXPECT_GT(compareRandomTables(random, 3000, 40), 1000);
}

TEST(BatchDifferential, PatternTablesOverMixedScriptsMatchTheReference)
{
    RandomTables random(20261221, true);
    EXPECT_GT(compareRandomTables(random, 3000, 30), 1000);
}

TEST(BatchDifferential, LongPatternRowsMatchTheReference)
{
    // Rows of 64 elements and more take the engine's general path for thread states.
    std::string sets;
    for (int i = 0; i < 66; ++i) sets += "#[ab]#";
    // The first row has 65 elements: x, a star, 62 a and "?". The second has 66 sets. The short
    // "xa#*#" row shares their table, so its final star competes with the long rows.
    const auto block = blockOf({ci("x#*#" + std::string(62, 'a') + "#?#", "L"), ci(sets, "S"),
                                ci("b#97,B#" + std::string(63, 'b'), "B"), ci("xa#*#", "F")});
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::string input(std::uniform_int_distribution<int>(0, 220)(rng), 'a');
        for (char& ch : input) ch = "aaaabx"[std::uniform_int_distribution<int>(0, 5)(rng)];
        // Random input rarely holds 66 letters from a and b in a row. Every third round therefore
        // starts with 70 a, enough for the 66 sets; an input shorter than that becomes just those
        // 70.
        if (round % 3 == 0) input.replace(0, std::min<std::size_t>(input.size(), 70), std::string(70, 'a'));
        int expectedCount = 0;
        const std::string expected = ReferenceBatch(block).apply(input, expectedCount);
        for (std::size_t piece : {std::size_t(0), std::size_t(5)}) {
            int got = 0;
            ASSERT_EQ(runScanner(block, input, got, piece), expected) << "input " << input;
            ASSERT_EQ(got, expectedCount);
        }
    }
}

TEST(BatchDifferential, ManyLiteralRowsMatchTheReference)
{
    // Words over a small alphabet, so rows are suffixes and prefixes of each other and the
    // automaton's failure and dictionary links all come into play.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 400; ++round) {
        std::vector<Row> rows;
        const int count = 1 + pick(30);
        // Up to 30 rows of at most 4 bytes from so few letters often repeat and nest, so the tie
        // rules on equal ends and starts get used along with the links.
        for (int i = 0; i < count; ++i) {
            Row r;
            const int length = 1 + pick(4);
            for (int k = 0; k < length; ++k) r.find += "abAB\xC3\xA9"[pick(5)];
            r.caseSensitive = pick(3) == 0;
            r.replace = std::string(1, "XYZ"[pick(3)]);
            r.kind = static_cast<ReplaceKind>(1 + pick(3));
            rows.push_back(r);
        }
        const auto block = blockOf(rows);
        std::string input(pick(200), ' ');
        // Bytes are drawn singly, so whole two-byte characters and stray halves can both turn up.
        for (char& ch : input) ch = "abAB\xC3\xA9\x89 "[pick(7)];
        int expectedCount = 0;
        const std::string expected = ReferenceBatch(block).apply(input, expectedCount);
        for (std::size_t piece : {std::size_t(0), std::size_t(1 + pick(7))}) {
            int got = 0;
            ASSERT_EQ(runScanner(block, input, got, piece), expected) << "round " << round;
            ASSERT_EQ(got, expectedCount);
        }
        // The literal form of the same rows (used for file macros) against the reference.
        int literalCount = 0;
        int refLiteralCount = 0;
        // Both calls fill their counts inside this comparison, so the counts can be compared only
        // after it.
        ASSERT_EQ(runScanner(block, input, literalCount, 0, true),
                  ReferenceBatch(block, true).apply(input, refLiteralCount));
        ASSERT_EQ(literalCount, refLiteralCount);
    }
}

}  // namespace
}  // namespace vrx::test
