/*
 * Checks the search for words or a phrase in files, from splitting the typed text to scanning
 * whole files. compileContentTerms turns each term into one pattern per encoding, ContentMatcher
 * is built from these patterns, and ContentScanner runs it over a file, or over blocks fed by hand
 * after begin(). Tests with fixed files come first, then block borders, stop requests and read
 * errors. The last two compare the scanner with CursorMatcher on random input; their seeds are
 * fixed, so a failing round comes up again on the next run.
 */
#include "finder/ContentMatcher.h"
#include "finder/ContentTerms.h"
#include "finder/CursorMatcher.h"
#include "support/FaultInjector.h"
#include "finder/Utf16Text.h"
#include "support/TempDir.h"
#include "support/Utf8Reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vrx::finder {
namespace {

using test::CursorMatcher;
using test::utf16;

// Phrase takes the text with its spaces as one term, Or passes on one found term, and And needs
// every term in one and the same encoding. The random tests cast 0 to 2 to this type, so the
// values must stay three in a row from zero.
enum class Mode { Phrase, Or, And };

bool fileContains(const std::string& path, std::string_view text, bool caseSensitive, Mode mode)
{
    const ContentTerms terms = compileContentTerms(text, caseSensitive, mode == Mode::Phrase);
    const ContentMatcher matcher(terms, mode == Mode::And);
    ContentScanner scanner(matcher);
    return scanner.containsTerms(path);
}

TEST(ContentTerms, SplitsAndEncodesEachTermThreeWays)
{
    // A run of spaces separates terms without making empty ones, while a phrase keeps its spaces,
    // the outer ones too.
    EXPECT_EQ(splitContentTerms("  alpha   beta ", false), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(splitContentTerms("  alpha   beta ", true), (std::vector<std::string>{"  alpha   beta "}));
    EXPECT_TRUE(splitContentTerms("   ", false).empty());
    EXPECT_FALSE(compileContentTerms("   ", false, false).hasTerms());
    EXPECT_FALSE(compileContentTerms("", false, true).hasTerms());

    const ContentTerms terms = compileContentTerms("Café x", false, false);
    // Two terms in four encodings make eight patterns, grouped by term with the encodings in the
    // same order each time.
    ASSERT_EQ(terms.patternCount(), 8);
    EXPECT_EQ(terms.termCount, 2);
    struct Expected {
        std::int32_t encoding;
        std::string lower, upper;
    };
    // The UTF-16 strings are given with their length because they contain zero bytes; without it
    // they would end at the first one.
    const Expected expected[] = {
        {kEncodingCodePage, "caf\xE9", "CAF\xC9"},
        {kEncodingUtf16, std::string("c\0a\0f\0\xE9\0", 8), std::string("C\0A\0F\0\xC9\0", 8)},
        {kEncodingUtf8, "caf\xC3\xA9", "CAF\xC3\x89"},
        {kEncodingUtf16BE, std::string("\0c\0a\0f\0\xE9", 8), std::string("\0C\0A\0F\0\xC9", 8)},
        {kEncodingCodePage, "x", "X"},
        {kEncodingUtf16, std::string("x\0", 2), std::string("X\0", 2)},
        {kEncodingUtf8, "x", "X"},
        {kEncodingUtf16BE, std::string("\0x", 2), std::string("\0X", 2)},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(terms.patterns[i].encoding, expected[i].encoding);
        EXPECT_EQ(terms.patterns[i].lower, expected[i].lower);
        EXPECT_EQ(terms.patterns[i].upper, expected[i].upper);
        // Counted in bytes, not letters: café is 4 in the code page, 8 in UTF-16 and 5 in UTF-8.
        EXPECT_EQ(terms.patterns[i].length, static_cast<std::int32_t>(expected[i].lower.size()));
    }
}

TEST(ContentTerms, CodePageLacksALetter)
{
    // Cyrillic is not in Windows-1252: that form must never match (iconv would give '?').
    const ContentTerms cyrillic = compileContentTerms("жук", true, true);
    EXPECT_EQ(cyrillic.patterns[0].length, 0);
    // Three letters of two bytes each give 6 in UTF-16 and in UTF-8 alike, so the word can still
    // be found in those encodings.
    EXPECT_EQ(cyrillic.patterns[1].length, 6);
    EXPECT_EQ(cyrillic.patterns[2].length, 6);
    // The code page has the micro sign but not its capital (Greek Mu): the letter stays as typed.
    const ContentTerms micro = compileContentTerms("µm", false, true);
    EXPECT_EQ(micro.patterns[0].lower, "\xB5m");
    // Only the micro sign stays as it is; the m next to it still gets its capital.
    EXPECT_EQ(micro.patterns[0].upper, "\xB5M");
    // Another code page is honoured.
    const ContentTerms cp866 = compileContentTerms("жук", true, true, "CP866");
    EXPECT_EQ(cp866.patterns[0].lower, "\xA6\xE3\xAA");
}

TEST(ContentSearch, FilesInTheThreeEncodings)
{
    vrx::test::TempDir dir;
    const std::string mixed = dir.write("mixed.txt", utf16("xx alpha yy") + "\n beta \n");
    const std::string both = dir.write("both.txt", "the beta and then alpha");
    const std::string ansi = dir.write("ansi.txt", "un caf\xE9 noir");
    const std::string cased = dir.write("cased.txt", "Alpha");
    const std::string upper = dir.write("upper.txt", utf16("ALPHA"));
    // In xaaab the match for aab starts at offset 2, inside the attempt that starts at offset 1
    // and fails at offset 3. A matcher that drops everything at the mismatch would miss it.
    const std::string partial = dir.write("aaab.txt", "xaaab");
    const std::string empty = dir.write("empty.txt", "");
    // Letters that the bytes of another letter's two forms spell: с and Б from ё/Ё in UTF-8,
    // x (78 00) from ÿ/Ÿ (FF 00, 78 01) in UTF-16LE, and 00 78 from them in UTF-16BE.
    const std::string mixedUtf8 = dir.write("mixed8.txt", "\xD1\x81\xD1\x8B\xD1\x80 \xD0\x91\xD0\xBE\xD1\x80");
    const std::string mixedUtf16 = dir.write("mixed16.txt", std::string("x\0", 2));
    const std::string mixedUtf16be = dir.write("mixed16be.txt", std::string("\0x", 2));
    // Holds the capital Ё as a whole, D0 81, so a search for ё, D1 91, must pass. In mixed8.txt
    // the bytes D1 81 take one from each form, which must not count as the letter.
    const std::string yo = dir.write("yo.txt", "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0");
    struct Case {
        std::string path;
        std::string text;
        bool caseSensitive;
        Mode mode;
        bool expected;
    };
    const Case cases[] = {
        {mixed, "alpha beta", false, Mode::Or, true},
        {mixed, "alpha beta", false, Mode::And, false},   // the two terms in different encodings
        {both, "alpha beta", false, Mode::And, true},
        {both, "alpha beta", false, Mode::Phrase, false},
        {both, "then alpha", false, Mode::Phrase, true},
        {both, "alpha gamma", false, Mode::And, false},
        {ansi, "CAFÉ", false, Mode::Phrase, true},
        {ansi, "CAFÉ", true, Mode::Phrase, false},
        {cased, "alpha", false, Mode::Phrase, true},
        {cased, "ALPHA", false, Mode::Phrase, true},
        {cased, "Alpha", true, Mode::Phrase, true},
        {cased, "alpha", true, Mode::Phrase, false},
        {upper, "Alpha", false, Mode::Or, true},
        {upper, "Alpha", true, Mode::Or, false},
        {partial, "aab", true, Mode::Phrase, true},
        {empty, "a", false, Mode::Or, false},
        {mixedUtf8, "ё", false, Mode::Or, false},
        {yo, "ё", false, Mode::Or, true},
        {mixedUtf16, "ÿ", false, Mode::Or, false},
        {mixedUtf16be, "ÿ", false, Mode::Or, false},
        {dir.path(), "a", false, Mode::Or, false},       // a folder never passes
        {dir / "missing", "a", false, Mode::Or, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + c.text);
        EXPECT_EQ(fileContains(c.path, c.text, c.caseSensitive, c.mode), c.expected);
    }
}

TEST(ContentSearch, TermsAcrossTheBlockBoundary)
{
    vrx::test::TempDir dir;
    const std::string phrase = "needle in hay";
    for (const std::string& form : {phrase, utf16(phrase)}) {
        // This many bytes of the phrase end the first block and the rest open the next: 1, 6 and
        // 12 of 13 bytes, or 1, 13 and 25 of 26 in UTF-16. The odd numbers there also cut a
        // two-byte letter in half.
        for (size_t before : {size_t{1}, form.size() / 2, form.size() - 1}) {
            std::string content(kContentBlockSize - before, '.');
            content += form;
            content += std::string(1000, '.');
            const std::string path = dir.write("span.txt", content);
            SCOPED_TRACE(before);
            EXPECT_TRUE(fileContains(path, "NEEDLE IN HAY", false, Mode::Phrase));
        }
    }
    // All words, one in each of three blocks.
    std::string content(3 * kContentBlockSize + 10, '-');
    // The words start at offset 5 of the first block, 7 of the second and 2 of the last short one.
    // Words already found must therefore be remembered from block to block, and their order in the
    // file need not be that of the search text.
    content.replace(5, 3, "one");
    content.replace(kContentBlockSize + 7, 3, "two");
    content.replace(3 * kContentBlockSize + 2, 5, "three");
    const std::string path = dir.write("blocks.txt", content);
    EXPECT_TRUE(fileContains(path, "three two one", true, Mode::And));
    EXPECT_FALSE(fileContains(path, "three two one four", true, Mode::And));
}

TEST(ContentSearch, StopRequestFailsTheFile)
{
    vrx::test::TempDir dir;
    const std::string path = dir.write("a.txt", "alpha");
    const ContentMatcher matcher(compileContentTerms("alpha", false, true), false);
    ContentScanner scanner(matcher);
    std::atomic<bool> stop{true};
    EXPECT_FALSE(scanner.containsTerms(path, &stop));
    // The same scanner is used again, so a stopped scan must leave nothing behind that spoils the
    // next one.
    stop = false;
    EXPECT_TRUE(scanner.containsTerms(path, &stop));
}

TEST(ContentSearch, AFileThatCannotBeReadInFullFailsUnlessFoundBefore)
{
    vrx::test::TempDir dir;
    std::string content(2 * kContentBlockSize, '.');
    content.replace(10, 5, "early");
    content.replace(kContentBlockSize + 10, 4, "late");
    const std::string path = dir.write("two-blocks.txt", content);
    // "early" stands in the first block and passes the file before the failed read can matter.
    // "late" stands in the second, which never arrives, so the file fails although the word is on
    // disk.
    for (const auto& [term, expected] : {std::pair{"early", true}, std::pair{"late", false}}) {
        vrx::test::FaultInjector faults;
        faults.failRead(EIO, 1);   // the second block cannot be read
        EXPECT_EQ(fileContains(path, term, true, Mode::Phrase), expected) << term;
    }
    vrx::test::FaultInjector faults;
    faults.failOpen(EACCES);
    // The same word passed above, so it is the failed open alone that makes the difference here.
    EXPECT_FALSE(fileContains(path, "early", true, Mode::Phrase));
}

// Random texts over a tiny alphabet, so partial matches, overlaps and case variants are common,
// fed in random block sizes; the fast scanner must agree with the cursor matcher every time.
TEST(ContentSearch, AgreesWithTheCursorMatcherOnRandomInput)
{
    std::mt19937 random(20261220);
    // The zero byte and the lone E9 let the other encodings turn up by chance too: "a" followed by
    // a zero byte is the letter a in UTF-16, and E9 is é in the code page.
    const std::vector<std::string> pieces = {"a", "b", "A", "B", std::string(1, '\0'), " ", "\xC3\xA9", "\xE9",
                                             "\xC3\x89", "ab"};
    auto randomText = [&](size_t pieceCount) {
        std::string s;
        for (size_t i = 0; i < pieceCount; ++i) s += pieces[random() % pieces.size()];
        return s;
    };
    const std::vector<std::string> letters = {"a", "b", "A", "é", "É", "aa", "ba"};
    int passes = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Every tenth round may have up to 16 terms, which makes 64 patterns; the others stay at 3
        // terms and 12 patterns at most.
        const int termCount = 1 + static_cast<int>(random() % (round % 10 == 0 ? 16 : 3));
        for (int t = 0; t < termCount; ++t) {
            if (t > 0) text += ' ';
            const int length = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k) text += letters[random() % letters.size()];
        }
        const bool caseSensitive = random() % 2 == 0;
        const Mode mode = static_cast<Mode>(random() % 3);
        const ContentTerms terms = compileContentTerms(text, caseSensitive, mode == Mode::Phrase);
        const bool large = round % 2 == 0;
        const std::string data = randomText(random() % (large ? 3000 : 300));
        std::vector<std::string> blocks;
        for (size_t at = 0; at < data.size();) {
            // The added 1 keeps a block from being empty, without which the loop might not move
            // on; the minimum cuts the last block to what is left.
            const size_t n = std::min<size_t>(data.size() - at, 1 + random() % (large ? 700 : 70));
            blocks.push_back(data.substr(at, n));
            at += n;
        }
        // The reference matcher keeps a reference to terms, which must live as long as it does.
        CursorMatcher reference(terms, mode == Mode::And);
        const ContentMatcher matcher(terms, mode == Mode::And);
        ContentScanner scanner(matcher);
        scanner.begin();
        // Feeding goes on after a match, so a positive answer has to stand whatever bytes come
        // later.
        for (const std::string& block : blocks) {
            reference.feed(block);
            scanner.feed(block.data(), block.size());
        }
        SCOPED_TRACE("text '" + text + "' round " + std::to_string(round));
        // Ends the test at the first disagreement, with the search text and round shown by the
        // trace.
        ASSERT_EQ(scanner.passed(), reference.result());
        passes += reference.result() ? 1 : 0;
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(passes, 300);
    // The limits are a tenth and nine tenths of the 3000 rounds. With hardly any passes, a scanner
    // that always said no would agree almost every time.
    EXPECT_LT(passes, 2700);
}

// Terms and files made of whole characters of several scripts and stray bytes, in UTF-8 and in
// UTF-16, so that the forms of a letter meet letters that share their bytes.
TEST(ContentSearch, MixedScriptsAgreeWithTheCursorMatcher)
{
    std::mt19937 random(20261221);
    const std::vector<std::string> letters = {"a", "ё", "Ё", "і", "ａ", "é", "ÿ", "Σ", "ς", "中"};
    // The pairs added below are UTF-16 units in both byte orders, some real forms of a letter and
    // some mixtures: FF 00 is ÿ, 78 01 is Ÿ, and FF 01 takes one byte from each. They are added
    // with an explicit length of 2 because several contain a zero byte.
    std::vector<std::string> pieces = vrx::test::mixedScriptTokens();
    for (const char* u16 : {"\xFF\x00", "\x78\x01", "\xFF\x01", "\x78\x00", "\x51\x04", "\x01\x04", "\x2D\x4E",
                            "\x00\xFF", "\x01\x78", "\x00\x78", "\x04\x51", "\x04\x01"})
        pieces.emplace_back(u16, 2);
    int passes = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int termCount = 1 + static_cast<int>(random() % 3);
        for (int t = 0; t < termCount; ++t) {
            if (t > 0) text += ' ';
            const int length = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < length; ++k) text += letters[random() % letters.size()];
        }
        // Three rounds in four ignore case, since only then does a letter have two forms whose
        // bytes could be mixed up.
        const bool caseSensitive = random() % 4 == 0;
        const Mode mode = static_cast<Mode>(random() % 3);
        const ContentTerms terms = compileContentTerms(text, caseSensitive, mode == Mode::Phrase);
        const std::string data = vrx::test::randomTokens(random, pieces, random() % 200);
        CursorMatcher reference(terms, mode == Mode::And);
        const ContentMatcher matcher(terms, mode == Mode::And);
        ContentScanner scanner(matcher);
        scanner.begin();
        for (size_t at = 0; at < data.size();) {
            // Blocks of 1 to 9 bytes often split a character, so the scanner must carry a
            // half-matched letter, and the form it can still be, into the next call.
            const size_t n = std::min<size_t>(data.size() - at, 1 + random() % 9);
            reference.feed(std::string_view(data).substr(at, n));
            scanner.feed(data.data() + at, n);
            at += n;
        }
        SCOPED_TRACE("text '" + text + "' round " + std::to_string(round));
        // Only the final answers are compared; the reference may settle on its answer at an
        // earlier byte.
        ASSERT_EQ(scanner.passed(), reference.result());
        passes += reference.result() ? 1 : 0;
    }
    EXPECT_GT(passes, 300);
    EXPECT_LT(passes, 2700);
}

}  // namespace
}  // namespace vrx::finder
