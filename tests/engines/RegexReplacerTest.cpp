// The regular-expression engine on real files and on the edges the differential test does not
// reach: characters split between pieces, case by characters, whole words, bytes that are not
// UTF-8, the bound on a match's reach, and texts that cannot be used.

#include "EngineTestSupport.h"
#include "engines/OutputSink.h"
#include "engines/RegexReplacer.h"
#include "engines/ResultCodes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

using namespace engines;

// A pattern that fails to compile is recorded as a failure and comes back as a null pointer,
// because EXPECT does not stop the test. The callers dereference the result at once, so hand it
// only patterns that are meant to compile.
std::unique_ptr<TRegex> compile(const std::string& pattern, bool caseSensitive = true, bool wholeWord = false)
{
    TRegexError error;
    auto regex = TRegex::Compile(pattern, caseSensitive, wholeWord, error);
    EXPECT_TRUE(regex) << pattern << ": " << error.Message;
    return regex;
}

TEST(RegexEngine, MatchesCharactersWholeInEveryPieceSize)
{
    const struct {
        const char* name;
        std::string pattern, replace, input, expected;
        bool caseSensitive = true;
        bool wholeWord = false;
    } cases[] = {
        {"a dot takes a whole character", "c.t", "[$0]", "c\xc3\xa9t cat", "[c\xc3\xa9t] [cat]"},
        {"case by characters", "\xc3\x89" "COLE", "school", "une \xc3\xa9" "cole", "une school", false},
        {"bytes that are not UTF-8 stay and match nothing", "a.b", "X", "a\xff" "b a-b \xfe", "a\xff" "b X \xfe"},
        {"whole words", "cat", "dog", "cat concat cat_ (cat).", "dog concat cat_ (dog).", true, true},
        {"named groups", "(?<user>\\w+)@(?<host>\\w+)", "${host}:${user}", "me@here, you@there", "here:me, there:you"},
        {"a dollar", "(\\d+) EUR", "$$$1", "5 EUR and 12 EUR", "$5 and $12"},
        {"a group that took no part is empty", "(a)|(b)", "<$1$2>", "ab", "<a><b>"},
        {"empty matches as s///g makes them", "x*", "-", "abx", "-a-b--"},
        {"^ and $ at every line", "^a|a$", "Z", "aba\nab\n\nba", "ZbZ\nZb\n\nbZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto regex = compile(c.pattern, c.caseSensitive, c.wholeWord);
        // The replacement is parsed against the compiled pattern, which is what lets ${host} be
        // checked as a group name. It is parsed once and shared by the streams of all the piece
        // sizes.
        TRegexReplacement replacement;
        TRegexError error;
        ASSERT_TRUE(replacement.Parse(c.replace, *regex, error)) << error.Message;
        // Each size from one byte up to the whole input is tried. At size 1 the two bytes of
        // \xc3\xa9 arrive in separate calls, so the stream has to join them before the dot can
        // match.
        for (std::size_t piece = 1; piece <= c.input.size(); ++piece) {
            TStringOutput out;
            TRegexStream stream(*regex, &replacement, &out);
            for (std::size_t at = 0; at < c.input.size(); at += piece) {
                // The last piece may be shorter, and only it carries the end flag. An 8-byte input
                // in pieces of 3 is fed as 3, 3 and 2, with the flag true on the third call.
                const std::size_t n = std::min(piece, c.input.size() - at);
                ASSERT_TRUE(stream.Feed(c.input.data() + at, n, at + n == c.input.size())) << stream.Reason();
            }
            EXPECT_EQ(out.text(), c.expected) << "pieces of " << piece;
        }
    }
}

TEST(RegexEngine, TextsThatCannotBeUsed)
{
    TRegexError error;
    EXPECT_FALSE(TRegex::Compile("ab(c", true, false, error));
    // Offset 4 is the end of the four-byte pattern, where the closing parenthesis was still
    // awaited.
    EXPECT_EQ(error.Offset, 4u);
    EXPECT_NE(error.Message.find("parenthesis"), std::string::npos) << error.Message;
    EXPECT_FALSE(TRegex::Compile("a[", true, true, error));   // the offset is in the text as typed
    EXPECT_EQ(error.Offset, 2u);

    const auto regex = compile("(a)(?<name>b)");
    const struct {
        const char* replace;
        // The offset is where the bad reference begins, at its dollar: 1 in "x$" and 3 in "ok $3".
        // The pattern has two groups, so $3 names none.
        std::size_t offset;
    } bad[] = {{"x$", 1}, {"$x", 0}, {"${", 0}, {"${}", 0}, {"ok $3", 3}, {"${nope}", 0}, {"${99999999999}", 0}};
    for (const auto& c : bad) {
        TRegexReplacement replacement;
        EXPECT_FALSE(replacement.Parse(c.replace, *regex, error)) << c.replace;
        EXPECT_EQ(error.Offset, c.offset) << c.replace;
    }
    TRegexReplacement fine;
    EXPECT_TRUE(fine.Parse("$2${1}${name}$$", *regex, error)) << error.Message;
}

TEST(RegexEngine, FilesAcrossPiecesAndTheReachBound)
{
    test::TempDir dir;
    // The back reference \1 ties the closing tag to the opening one, so a match cannot be settled
    // until that same name has been seen again.
    const auto regex = compile("<(\\w+)>.*?</\\1>");
    TRegexReplacement replacement;
    TRegexError error;
    ASSERT_TRUE(replacement.Parse("[$1]", *regex, error));

    // A match longer than a piece, within the reach.
    const std::string body(3000, 'x');
    // The first match is 3 + 3000 + 4 = 3007 bytes: below the reach of 4096, yet spread over about
    // a dozen pieces of 256.
    const std::string file = dir.write("a.txt", "start <b>" + body + "</b> end <i>y</i>");
    TRegexReplacer engine(nullptr, *regex, &replacement, false, 4096);
    engine.SetPieceSize(256);
    EXPECT_EQ(engine.ProcessFile(file), kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 2);
    EXPECT_EQ(test::readFile(file), "start [b] end [i]");

    // One that would need more fails the file, which stays as it was, with nothing left beside it.
    const std::string tooLong = "<b>" + std::string(10000, 'x') + "</b>";
    const std::string big = dir.write("big.txt", tooLong);
    EXPECT_EQ(engine.ProcessFile(big), kResultFailed);
    EXPECT_NE(engine.Reason.Text.find("4 KiB"), std::string::npos) << engine.Reason.Text;
    EXPECT_EQ(test::readFile(big), tooLong);
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"a.txt", "big.txt"}));

    // Counting changes nothing; a file without a match is unchanged and not rewritten.
    TRegexReplacer counter(nullptr, *regex, nullptr, false);
    EXPECT_EQ(counter.ProcessFile(dir.write("c.txt", "<p>1</p><p>2</p>")), kResultSuccessful);
    EXPECT_EQ(counter.ReplaceCount, 2);
    // The engine that failed on big.txt is used again here, so an earlier failure must not leak
    // into the next file.
    EXPECT_EQ(engine.ProcessFile(dir.write("d.txt", "nothing")), kResultUnchanged);
    EXPECT_EQ(counter.ProcessFile(dir / "missing.txt"), kResultNotFound);
    EXPECT_TRUE(RegexFileContains(*regex, dir / "c.txt", nullptr));
    EXPECT_FALSE(RegexFileContains(*regex, dir / "d.txt", nullptr));
}

}  // namespace
}  // namespace vrx
