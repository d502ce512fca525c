// vrx find and vrx replace over files in many encodings, as a user runs them. The encoded
// fixtures and the checks go through the system's iconv program, not through our converter.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vrx::test::ErrorOutput;
using vrx::test::runProgram;

std::string vrx() { return std::string(VRX_BINARY_DIR) + "/bin/vrx"; }

vrx::test::ProgramRun run(std::vector<std::string> args)
{
    return runProgram(std::move(args), {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, ErrorOutput::Dropped);
}

// text (UTF-8) in the given iconv encoding, by the iconv program.
std::string encoded(const std::string& text, const std::string& encoding, const vrx::test::TempDir& dir)
{
    const std::string in = dir.write(".iconv-in", text);
    const auto r = run({"/usr/bin/iconv", "-f", "UTF-8", "-t", encoding, in});
    EXPECT_EQ(r.status, 0) << encoding;
    return r.out;
}

std::set<std::string> lineSet(const std::string& text)
{
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

TEST(EncodingCommand, FindLooksInTheCodePageItIsGiven)
{
    vrx::test::TempDir dir;
    const std::string word = "Привет";
    const std::string utf8 = dir.write("tree/utf8.txt", "say " + word + " now");
    const std::string cp1251 = dir.write("tree/cp1251.txt", encoded("say " + word + " now", "WINDOWS-1251", dir));
    const std::string koi8 = dir.write("tree/koi8.txt", encoded("say " + word + " now", "KOI8-R", dir));
    const std::string tree = dir / "tree";

    struct Case {
        std::vector<std::string> options;
        std::set<std::string> found;
    };
    const Case cases[] = {
        {{}, {utf8}},   // Windows-1252 has no Cyrillic letters
        {{"--code-page", "WINDOWS-1251"}, {utf8, cp1251}},
        {{"--code-page", "KOI8-R"}, {utf8, koi8}},
        {{"--code-page", "koi8-r", "--case"}, {utf8, koi8}},   // iconv names in any case
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{vrx(), "find", "--text", "привет"};
        if (std::find(c.options.begin(), c.options.end(), "--case") != c.options.end()) args.back() = word;
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(tree);
        const auto r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(lineSet(r.out), c.found) << (c.options.empty() ? "default" : c.options[1]);
    }
    EXPECT_EQ(run({vrx(), "find", "--text", word, "--code-page", "NO-SUCH-PAGE", tree}).status, 2);
    EXPECT_EQ(run({vrx(), "find", "--text", word, tree, "--code-page"}).status, 2);
}

TEST(EncodingCommand, ReplaceInTheDosCodePageItIsGiven)
{
    vrx::test::TempDir dir;
    const std::string file = dir.write("cp850.txt", encoded("Smørrebrød i Århus\r\n", "CP850", dir));
    const std::string before = vrx::test::readFile(file);

    // The locale's page (CP437 here) has no 'ø': a clear refusal, nothing written.
    EXPECT_EQ(run({vrx(), "replace", "--find", "Smørrebrød", "--with", "Rugbrød", "--dos", file}).status, 2);
    EXPECT_EQ(vrx::test::readFile(file), before);
    EXPECT_EQ(run({vrx(), "replace", "--find", "x", "--dos-code-page", "NO-SUCH-PAGE", file}).status, 2);
    EXPECT_EQ(vrx::test::readFile(file), before);

    const auto r = run({vrx(), "replace", "--find", "smørrebrød", "--with", "Rugbrød", "--dos-code-page", "CP850", file});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(vrx::test::readFile(file), encoded("Rugbrød i Århus\r\n", "CP850", dir));
}

}  // namespace
