// The regular-expression stream against Perl on random patterns and inputs: every replacement
// equals what a plain m//g loop in Perl makes of the whole input, however small the pieces the
// stream is fed in. Patterns and inputs keep to ASCII, where the two languages agree.

#include "engines/OutputSink.h"
#include "engines/RegexPattern.h"
#include "engines/RegexStream.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vrx::engines {
namespace {

// Builds 600 random cases, has one Perl process answer them all, then runs each through
// TRegexStream at several piece sizes and compares the results. A case travels to Perl as four
// length-prefixed fields, and the answers come back length-prefixed in the same order, so a case
// and its answer are matched by index alone. The generators share one seeded random source, and
// the number of capture groups counted while building a pattern limits the group numbers its
// replace text may use.
struct Case {
    std::string pattern;
    std::string replace;
    bool ignoreCase = false;
    std::string input;
};

// The reference: Perl's own matching (/m: ^ and $ at lines), the output built by hand from @- and @+, the replace
// text's $N, ${N} and $$ expanded by the same rule the help gives.
constexpr const char* kPerlReference = R"PERL(
binmode STDIN; binmode STDOUT; local $/; my $all = <STDIN>; my $at = 0;
sub field { my $nl = index($all, "\n", $at); my $n = substr($all, $at, $nl - $at);
            my $f = substr($all, $nl + 1, $n); $at = $nl + 1 + $n; return $f; }
while ($at < length $all) {
    my ($p, $r, $flags, $in) = (field(), field(), field(), field());
    my $re = $flags eq "i" ? qr/$p/mi : qr/$p/m;
    my ($out, $last) = ("", 0);
    while ($in =~ /$re/g) {
        my @s = @-; my @e = @+;
        my $group = sub { my $g = shift; defined $s[$g] ? substr($in, $s[$g], $e[$g] - $s[$g]) : "" };
        $out .= substr($in, $last, $s[0] - $last);
        (my $t = $r) =~ s/\$(?:(\d+)|\{(\d+)\}|(\$))/defined $3 ? "\$" : $group->(defined $1 ? $1 : $2)/ge;
        $out .= $t; $last = $e[0];
    }
    $out .= substr($in, $last);
    print length($out), "\n", $out;
}
)PERL";

// The length in front lets a field hold newlines or be empty: "i" becomes "1", a newline and "i",
// while an empty text is "0" and a newline.
std::string field(const std::string& text) { return std::to_string(text.size()) + "\n" + text; }

std::vector<std::string> perlOutputs(const std::vector<Case>& cases)
{
    test::TempDir dir;
    std::string input;
    // The script reads the fields in exactly this order. Its flag test looks for "i" alone, so "-"
    // just stands for a case-sensitive match.
    for (const Case& c : cases) input += field(c.pattern) + field(c.replace) + field(c.ignoreCase ? "i" : "-") + field(c.input);
    const std::string inputFile = dir.write("cases", input);
    const std::string script = dir.write("reference.pl", kPerlReference);
    // The word "sh" fills $0, which makes the script $1 and the case file $2. Passing the paths as
    // arguments keeps them out of the shell text, so they need no quoting of their own.
    const test::ProgramRun run = test::runProgram({"/bin/sh", "-c", "exec /usr/bin/perl \"$1\" < \"$2\"", "sh", script, inputFile},
                                                  {"LC_ALL=C"}, test::ErrorOutput::Dropped);
    std::vector<std::string> out;
    std::size_t at = 0;
    // Each round takes a decimal length up to the newline, then that many bytes: "3", newline,
    // "abc", "0", newline yields "abc" and an empty string. If Perl stops early the list is short,
    // which the caller checks.
    while (at < run.out.size()) {
        const std::size_t newline = run.out.find('\n', at);
        const std::size_t length = std::stoul(run.out.substr(at, newline - at));
        out.push_back(run.out.substr(newline + 1, length));
        at = newline + 1 + length;
    }
    return out;
}

// Patterns from pieces both languages read alike.
std::string randomPattern(std::mt19937& random, int depth, int& groups)
{
    // The atom "ab" is two characters, so a quantifier after it applies to the b only. Three of
    // the ten quantifier entries are empty, leaving some atoms plain.
    static const char* const atoms[] = {"a", "b", "A", " ", ".", "[ab]", "[^a]", "\\s", "\\w", "\\n", "ab", "\\b", "^", "$"};
    static const char* const quantifiers[] = {"", "", "", "*", "+", "?", "{1,3}", "*?", "+?", "{2}"};
    std::string out;
    const int length = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < length; ++k) {
        const int kind = static_cast<int>(random() % 10);
        std::string atom;
        // Only depths 0 and 1 may open a group, which bounds the recursion; at depth 2 these kinds
        // fall through to a plain atom.
        if (kind == 0 && depth < 2) {
            // The counter is shared by reference through the recursion, so it ends as the total of
            // capturing groups at all depths.
            ++groups;
            atom = "(" + randomPattern(random, depth + 1, groups) + ")";
        } else if (kind == 1 && depth < 2) {
            atom = "(?:" + randomPattern(random, depth + 1, groups) + "|" + randomPattern(random, depth + 1, groups) + ")";
        } else if (kind == 2) {
            atom = random() % 2 == 0 ? "(?<=a)" : "(?=b)";
        } else {
            atom = atoms[random() % std::size(atoms)];
        }
        // Plain atoms other than the anchors and \b take a quantifier. Anything starting with a
        // parenthesis is decided by the second half, which accepts capturing groups only: "(ab)"
        // may be repeated, while "(?:a|b)", "(?<=a)" and "(?=b)" may not.
        const bool quantifiable = atom != "^" && atom != "$" && atom != "\\b" && atom[0] != '(' ? true : atom[0] == '(' && atom[1] != '?';
        out += atom;
        if (quantifiable) out += quantifiers[random() % std::size(quantifiers)];
    }
    return out;
}

std::string randomReplace(std::mt19937& random, int groups)
{
    std::string out;
    const int length = static_cast<int>(random() % 4);
    for (int k = 0; k < length; ++k) {
        const int kind = static_cast<int>(random() % 5);
        // The remainder runs from 0, the whole match, to the last group, so no reference names a
        // group the pattern lacks. No piece begins with a digit, so "$1" can't grow into a longer
        // number.
        if (kind == 0) out += "$" + std::to_string(random() % (groups + 1));
        else if (kind == 1) out += "${" + std::to_string(random() % (groups + 1)) + "}";
        else if (kind == 2) out += "$$";
        else out += random() % 2 == 0 ? "X" : "-";
    }
    return out;
}

std::string randomInput(std::mt19937& random)
{
    static const char alphabet[] = "aabbAB \n";
    std::string out;
    // The modulus 8 covers the eight letters and leaves out the terminating zero of the array.
    // Lengths run from 0 to 39.
    for (std::size_t n = random() % 40; n > 0; --n) out += alphabet[random() % 8];
    return out;
}

// What the stream makes of the input fed in pieces of the given size.
std::string streamed(const TRegex& regex, const TRegexReplacement& replacement, const std::string& input, std::size_t piece)
{
    TStringOutput out;
    TRegexStream stream(regex, &replacement, &out);
    std::size_t at = 0;
    // The body runs before the test so that an empty input still gets one call, with zero bytes
    // and the end flag set. Five bytes in pieces of 2 go in as 2, 2 and 1, with the flag on the
    // last.
    do {
        const std::size_t n = std::min(piece, input.size() - at);
        EXPECT_TRUE(stream.Feed(input.data() + at, n, at + n == input.size())) << stream.Reason();
        at += n;
    } while (at < input.size());
    return out.text();
}

TEST(RegexDifferential, RandomReplacesEqualPerl)
{
    std::mt19937 random(2024);
    std::vector<Case> cases;
    // Counts accepted cases, not attempts, so rejected patterns are replaced by new draws.
    while (cases.size() < 600) {
        int groups = 0;
        Case c;
        c.pattern = randomPattern(random, 0, groups);
        c.replace = randomReplace(random, groups);
        c.ignoreCase = random() % 3 == 0;
        c.input = randomInput(random);
        TRegexError error;
        // Dropping the case before it is sent matters because a pattern Perl can't compile would
        // end the script and lose the answers to all later cases.
        if (!TRegex::Compile(c.pattern, !c.ignoreCase, false, error)) continue;   // e.g. a lookbehind Perl rejects too
        cases.push_back(std::move(c));
    }
    const std::vector<std::string> expected = perlOutputs(cases);
    // Stops the test here, since the loop below indexes both lists with the same k.
    ASSERT_EQ(expected.size(), cases.size()) << "perl did not answer every case";
    int differing = 0;
    // The limit is looked at between cases, so a case once begun is tried at all five piece sizes.
    for (std::size_t k = 0; k < cases.size() && differing < 5; ++k) {
        const Case& c = cases[k];
        TRegexError error;
        // The first pass kept only the pattern text. The same arguments compiled there, so the
        // result is dereferenced without another check.
        const auto regex = TRegex::Compile(c.pattern, !c.ignoreCase, false, error);
        TRegexReplacement replacement;
        ASSERT_TRUE(replacement.Parse(c.replace, *regex, error)) << c.replace << ": " << error.Message;
        // Size 1 puts a boundary between every two bytes, while 4096 is longer than any input here
        // and so feeds it whole. The expected text is the same for all sizes.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
            const std::string ours = streamed(*regex, replacement, c.input, piece);
            if (ours != expected[k]) ++differing;
            EXPECT_EQ(ours, expected[k]) << "s/" << c.pattern << "/" << c.replace << "/g" << (c.ignoreCase ? "i" : "")
                                         << " on \"" << c.input << "\" in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace vrx::engines
