// The fast matcher against the plain candidate matcher on random inputs: small alphabets so
// that partial matches, overlaps, case pairs and word edges are everywhere, random piece sizes
// so that every match straddles a boundary somewhere.

#include "ReferenceMatcher.h"
#include "engines/OutputSink.h"
#include "engines/TextMatcher.h"
#include "support/Utf8Reference.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx {
namespace {

using engines::TReplaceRequest;

struct Case {
    std::string input;
    TReplaceRequest request;
    int mode = 1;
    int firstPartLen = 0;
};

std::string describe(const Case& c)
{
    auto show = [](const std::string& s) {
        std::string out;
        for (unsigned char b : s) {
            if (b >= 32 && b < 127) out += static_cast<char>(b);
            else out += "\\x" + std::to_string(b);
        }
        return "'" + out + "'";
    };
    return "mode " + std::to_string(c.mode) + " fpl " + std::to_string(c.firstPartLen) + " case " +
           std::to_string(c.request.CaseSensitive) + " word " + std::to_string(c.request.WholeWord) + " find " +
           show(c.request.Find) + "/" + show(c.request.FindUpper) + " with " + show(c.request.Replace) + " in " +
           show(c.input);
}

engines::TReplaceRequest makeRequest(const std::string& find, const std::string& replace, bool caseSensitive,
                                     bool wholeWord)
{
    engines::TRequestOptions options;
    options.CaseSensitive = caseSensitive;
    options.WholeWord = wholeWord;
    return engines::InitReplacerStructure(find, replace, options);
}

test::ReferenceResult fastMatch(const Case& c, size_t piece)
{
    engines::TMatchRules rules;
    rules.Find = c.request.Find;
    rules.Upper = c.request.UpperForm();
    rules.Replace = c.request.Replace;
    rules.Mode = c.mode;
    rules.WholeWord = c.request.WholeWord;
    rules.FirstPartLen = c.firstPartLen;
    engines::TStringOutput out;
    engines::TTextMatcher matcher(rules, out, piece);
    size_t at = 0;
    if (c.input.empty()) { EXPECT_TRUE(matcher.process(0, true)); }
    while (at < c.input.size()) {
        const size_t n = std::min(piece, c.input.size() - at);
        std::memcpy(matcher.pieceBuffer(), c.input.data() + at, n);
        at += n;
        EXPECT_TRUE(matcher.process(n, at == c.input.size()));
    }
    return {c.mode == 128 ? c.input : out.text(), matcher.count()};
}

// Alphabets with a letter that has a case pair, a delimiter, a word byte that is no letter,
// and a two-byte UTF-8 letter whose forms differ only in the second byte.
const std::vector<std::string> kAlphabets = {
    "ab", "aAb", "aA b", "ab,_", "aB.\t\n", "xX-x ", "a\xC3\xA9\xC3\x89 ",
};

std::string randomText(std::mt19937& rng, const std::string& alphabet, size_t length)
{
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[pick(rng)];
    return s;
}

::testing::AssertionResult agreesWithReference(const Case& c, size_t piece)
{
    const auto expected = test::referenceMatch(c.input, c.request, c.mode, c.firstPartLen);
    const auto actual = fastMatch(c, piece);
    if (actual.output == expected.output && actual.count == expected.count) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(c).substr(0, 300) << " piece " << piece << ": count "
                                         << actual.count << " against " << expected.count;
}

// Inputs and texts made of whole characters of several scripts (and stray bytes), so that
// the forms of a letter meet letters that share their bytes.
Case randomScriptCase(std::mt19937& rng, size_t maxTokens)
{
    static const int kModes[] = {1, 8, 16, 32, 128};
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    const auto& tokens = test::mixedScriptTokens();
    Case c;
    c.mode = kModes[std::uniform_int_distribution<int>(0, 4)(rng)];
    c.input = test::randomTokens(rng, tokens, std::uniform_int_distribution<size_t>(0, maxTokens)(rng));
    std::string find = test::randomTokens(rng, tokens, std::uniform_int_distribution<size_t>(1, 3)(rng));
    if (c.mode == 32) {
        c.firstPartLen = static_cast<int>(find.size());
        if (!chance(15)) find += test::randomTokens(rng, tokens, std::uniform_int_distribution<size_t>(1, 2)(rng));
    }
    c.request = makeRequest(find, "R", chance(20), chance(30));
    return c;
}

TEST(MatcherDifferential, MixedScriptsCompareWholeCharacters)
{
    std::mt19937 rng(20261221);
    for (int i = 0; i < 20000; ++i) {
        const Case c = randomScriptCase(rng, 30);
        const size_t piece = std::uniform_int_distribution<size_t>(1, 12)(rng);
        ASSERT_TRUE(agreesWithReference(c, piece));
        ASSERT_TRUE(agreesWithReference(c, engines::kPieceSize));
    }
}

Case randomCase(std::mt19937& rng, size_t maxInput)
{
    static const int kModes[] = {1, 2, 8, 16, 32, 128};
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    const std::string& alphabet = kAlphabets[std::uniform_int_distribution<size_t>(0, kAlphabets.size() - 1)(rng)];
    Case c;
    c.mode = kModes[std::uniform_int_distribution<int>(0, 5)(rng)];
    c.input = randomText(rng, alphabet, std::uniform_int_distribution<size_t>(0, maxInput)(rng));
    std::string find = randomText(rng, alphabet, std::uniform_int_distribution<size_t>(1, 4)(rng));
    std::string replace = c.mode == 2 ? "" : randomText(rng, "RS", std::uniform_int_distribution<size_t>(0, 3)(rng));
    if (c.mode == 32) {
        std::string ending = chance(15) ? "" : randomText(rng, alphabet, std::uniform_int_distribution<size_t>(1, 3)(rng));
        c.firstPartLen = static_cast<int>(find.size());
        find += ending;
    }
    c.request = makeRequest(find, replace, chance(50), chance(50));
    // Folding may change bytes but never lengths; the first part keeps its length.
    return c;
}

TEST(MatcherDifferential, SmallRandomInputsWithTinyPieces)
{
    std::mt19937 rng(20261220);
    for (int i = 0; i < 20000; ++i) {
        const Case c = randomCase(rng, 40);
        ASSERT_TRUE(agreesWithReference(c, std::uniform_int_distribution<size_t>(1, 9)(rng)));
    }
}

TEST(MatcherDifferential, LongerInputsAcrossTheStandardPieceBoundary)
{
    // Inputs that cross the 262 144-byte boundary, with the reference and the engine both
    // reading standard pieces; the region around the boundary is dense with near-matches.
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        Case c = randomCase(rng, 0);
        const std::string& alphabet = kAlphabets[static_cast<size_t>(i) % kAlphabets.size()];
        std::string filler(engines::kPieceSize - 40 + static_cast<size_t>(i % 7), 'q');
        c.input = filler + randomText(rng, alphabet, 120) + std::string(static_cast<size_t>(i * 13), 'q') +
                  randomText(rng, alphabet, 30);
        ASSERT_TRUE(agreesWithReference(c, engines::kPieceSize));
    }
}

}  // namespace
}  // namespace vrx
