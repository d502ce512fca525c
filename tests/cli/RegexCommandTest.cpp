// vrx replace --regex as a user runs it: what it does to plain files (also in UTF-16), what it
// leaves alone, and the usage errors that stop it before any file is touched.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vrx {
namespace {

using test::TempDir;

test::ProgramRun vrx(std::vector<std::string> args)
{
    args.insert(args.begin(), {std::string(VRX_BINARY_DIR) + "/bin/vrx", "replace", "--regex"});
    return test::runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, test::ErrorOutput::Merged);
}

TEST(RegexCommand, ReplacesInPlainFilesAndTellsWhyOthersFail)
{
    TempDir dir;
    const std::string plain = dir.write("a.txt", "2024-12-21 and 1999-01-02\n");
    // UTF-16LE with its mark: changed through its text, written back in UTF-16.
    const std::string wide = dir.write("w.txt", std::string("\xff\xfe" "2\0" "0\0" "2\0" "4\0" "-\0" "1\0" "2\0" "-\0" "2\0" "1\0", 22));
    const std::string document = dir.write("d.docx", "not really a document");
    const std::string reach = dir.write("long.txt", "2024-" + std::string(5000, '1'));
    const test::ProgramRun run = vrx({"--find", "(\\d{4})-(\\d\\d)-(\\d\\d)", "--with", "$3.$2.$1", plain, wide, document});
    EXPECT_EQ(run.status, 1) << run.out;   // the document is not supported
    EXPECT_EQ(test::readFile(plain), "21.12.2024 and 02.01.1999\n");
    EXPECT_EQ(test::readFile(wide), std::string("\xff\xfe" "2\0" "1\0" ".\0" "1\0" "2\0" ".\0" "2\0" "0\0" "2\0" "4\0", 22));
    EXPECT_NE(run.out.find(document + "\ta regular expression reads plain text files only"), std::string::npos) << run.out;

    const test::ProgramRun tooFar = vrx({"--find", "2024-1+$", "--with", "x", "--match-reach", "1k", reach});
    EXPECT_EQ(tooFar.status, 1);
    EXPECT_NE(tooFar.out.find("would reach further than 1 KiB"), std::string::npos) << tooFar.out;
    EXPECT_EQ(test::readFile(reach), "2024-" + std::string(5000, '1'));

    const test::ProgramRun count = vrx({"--find", "\\d+", "--mode", "count", plain});
    EXPECT_EQ(count.status, 0);
    EXPECT_NE(count.out.find("6 replacements"), std::string::npos) << count.out;
}

// Files changed by vrx replace --regex equal what perl -pe makes of them, for expressions that
// stay within a line and do not match empty (where line-by-line and whole-file matching agree:
// an empty match after a file's last line break exists only for the whole file).
TEST(RegexCommand, FilesEqualPerlPe)
{
    const struct {
        const char* pattern;
        const char* replace;   // the same text in both languages
    } cases[] = {
        {"(\\w+)@(\\w+)", "$2 at $1"}, {"^(a+)", "<$1>"}, {"(b|B)$", "[$1]"}, {"a+", "-"},
        {"(?<=a)b", "X"},       {"\\bab\\b", "AB"}, {"(a)(b)?", "$2$1"}, {"[^ab\\n]+", "_"},
    };
    std::mt19937 random(7);
    std::string text;
    for (int k = 0; k < 600; ++k) text += "aab b@a AB\n"[random() % 11];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        TempDir dir;
        const std::string file = dir.write("f.txt", text);
        const std::string reference = dir.write("g.txt", text);
        ASSERT_EQ(vrx({"--case", "--find", c.pattern, "--with", c.replace, "--quiet", file}).status, 0);
        const test::ProgramRun perl =
            test::runProgram({"/usr/bin/perl", "-pe", std::string("s/") + c.pattern + "/" + c.replace + "/g", reference},
                             {"LC_ALL=C"}, test::ErrorOutput::Dropped);
        EXPECT_EQ(test::readFile(file), perl.out);
    }
}

TEST(RegexCommand, TextsThatCannotBeUsedAreUsageErrors)
{
    TempDir dir;
    const std::string file = dir.write("a.txt", "abc");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--find", "a(b", file}, "does not compile at offset 3: missing closing parenthesis"},
        {{"--find", "a", "--with", "$2", file}, "there is no group 2"},
        {{"--find", "a", "--with", "cost $5 each$", file}, "at offset 5"},
        {{"--find", "a", "--mode", "between", "--ending", "c", file}, "goes with the modes"},
        {{"--find", "a", "--match-reach", "12", file}, "--match-reach needs a size"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run = vrx(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    EXPECT_EQ(test::readFile(file), "abc");
}

}  // namespace
}  // namespace vrx
