// vrx find --text --lines against grep -n on the same files: the same lines, numbered the same,
// whatever the case option, line lengths across read blocks, and a last line without a break.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>

namespace vrx {
namespace {

using test::TempDir;

std::set<std::string> lineSet(const std::string& text)
{
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

test::ProgramRun run(std::vector<std::string> args)
{
    return test::runProgram(std::move(args), {"LC_ALL=C"}, test::ErrorOutput::Dropped);
}

TEST(FindLines, SameLinesAsGrep)
{
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const char alphabet[] = "abAB \n";
        for (int f = 0; f < 4; ++f) {
            std::string content;
            // Some files long enough that lines cross the reader's 64 KiB blocks.
            const std::size_t size = f == 0 ? 150000 + random() % 1000 : random() % 400;
            const bool longLines = random() % 2 == 0;
            while (content.size() < size) {
                const char c = alphabet[random() % 6];
                content += (c == '\n' && longLines && random() % 50 != 0) ? 'a' : c;
            }
            dir.write("f" + std::to_string(f) + ".txt", content);
        }
        std::string term;
        for (std::size_t n = 1 + random() % 3; n > 0; --n) term += alphabet[random() % 5];
        const bool caseMatters = random() % 2 == 0;
        std::vector<std::string> vrx = {std::string(VRX_BINARY_DIR) + "/bin/vrx", "find", "--text", term, "--lines"};
        std::vector<std::string> grep = {"/bin/grep", "-rnHF", caseMatters ? "--no-ignore-case" : "-i", "--", term};
        if (caseMatters) vrx.push_back("--case");
        vrx.push_back(dir.path());
        grep.push_back(dir.path());
        const test::ProgramRun ours = run(vrx);
        const test::ProgramRun theirs = run(grep);
        ASSERT_EQ(ours.status, 0);
        EXPECT_EQ(lineSet(ours.out), lineSet(theirs.out)) << "term '" << term << "'";
    }
}

// With --regex: the files and lines Perl finds with the same expression, the file as one
// subject (^ and $ at lines) and each line as one; a file whose only match spans lines is
// given by its path alone.
TEST(FindLines, RegexFindsWhatPerlFinds)
{
    std::mt19937 random(11);
    const char* const patterns[] = {"a[bB]+a", "^b", "a$", "(?i)ab\\s", "\\bba\\b", "a{3,}", "(a|B) a\\n", "b(?=a)a"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        TempDir dir;
        for (int f = 0; f < 6; ++f) {
            std::string content;
            for (std::size_t n = random() % 120; n > 0; --n) content += "abB \n"[random() % 5];
            dir.write("f" + std::to_string(f) + ".txt", content);
        }
        const std::string vrx = std::string(VRX_BINARY_DIR) + "/bin/vrx";
        const std::string files = dir.path() + "/*.txt";
        const std::string quoted = std::string("'") + pattern + "'";
        test::ProgramRun ours = run({vrx, "find", "--regex", "--case", "--text", pattern, dir.path()});
        const test::ProgramRun perlFiles =
            run({"/bin/sh", "-c", "perl -0777 -ne 'print \"$ARGV\\n\" if /'" + quoted + "'/m' " + files});
        EXPECT_EQ(lineSet(ours.out), lineSet(perlFiles.out));
        ours = run({vrx, "find", "--regex", "--case", "--lines", "--text", pattern, dir.path()});
        const test::ProgramRun perlLines = run(
            {"/bin/sh", "-c", "perl -ne 'chomp; print \"$ARGV:$.:$_\\n\" if /'" + quoted + "'/; close ARGV if eof' " + files});
        std::set<std::string> expected = lineSet(perlLines.out);
        for (const std::string& file : lineSet(perlFiles.out))
            if (perlLines.out.find(file + ":") == std::string::npos) expected.insert(file);
        EXPECT_EQ(lineSet(ours.out), expected);
    }
}

TEST(FindLines, WordsPathsAndBadUse)
{
    TempDir dir;
    dir.write("a.txt", "alpha\nbeta gamma\nnone\n");
    dir.write("b.txt", "gamma\n");
    const std::string vrx = std::string(VRX_BINARY_DIR) + "/bin/vrx";
    // --and: files with every word; in them, each line with any of the words.
    test::ProgramRun r = run({vrx, "find", "--text", "alpha gamma", "--and", "--lines", dir.path()});
    EXPECT_EQ(lineSet(r.out), (std::set<std::string>{dir / "a.txt:1:alpha", dir / "a.txt:2:beta gamma"}));
    r = run({vrx, "find", "--text", "gamma", "--lines", "--json", dir.path()});
    EXPECT_EQ(lineSet(r.out), (std::set<std::string>{"{\"path\":\"" + dir / "a.txt\",\"line\":2,\"text\":\"beta gamma\"}",
                                                     "{\"path\":\"" + dir / "b.txt\",\"line\":1,\"text\":\"gamma\"}"}));
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {vrx, "find", "--lines", dir.path()},
             {vrx, "find", "--text", "a", "--lines", "-0", dir.path()},
             {vrx, "find", "--text", "a", "--lines", "--duplicates", "size", dir.path()}})
        EXPECT_EQ(run(bad).status, 2) << bad[2];
}

}  // namespace
}  // namespace vrx
