// The preview's unified diff, checked the way users use it: `patch` applied to the old text
// must give the new one exactly, on hand-picked edge cases and on random edits.

#include "core/UnifiedDiff.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx {
namespace {

// Applies diff to a file holding oldText with the patch program; returns the patched text.
std::string patched(const std::string& oldText, const std::string& diff)
{
    test::TempDir dir;
    const std::string file = dir.write("f.txt", oldText);
    const std::string patchFile = dir.write("p.diff", diff);
    const auto r = test::runProgram({"/usr/bin/patch", "-s", "-f", "-o", dir / "out", file, patchFile},
                                    {"PATH=/usr/bin:/bin", "LANG=C"}, test::ErrorOutput::Merged);
    EXPECT_EQ(r.status, 0) << r.out << diff;
    return test::readFile(dir / "out");
}

TEST(UnifiedDiff, EdgeCasesApplyExactly)
{
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {
        {"one word changed", "a\nb\nc\nd\ne\nf\ng\nh\n", "a\nb\nc\nD\ne\nf\ng\nh\n"},
        {"line added at the top", "x\ny\n", "new\nx\ny\n"},
        {"line added at the end", "x\ny\n", "x\ny\nz\n"},
        {"last line lost its newline", "x\ny\n", "x\ny"},
        {"last line got a newline", "x\ny", "x\ny\n"},
        {"changed last line without newline", "x\ny", "x\nY"},
        {"everything removed", "x\ny\n", ""},
        {"from nothing", "", "x\n"},
        {"CR LF lines", "one\r\ntwo\r\nthree\r\n", "one\r\n2\r\nthree\r\n"},
        {"a line split in two", "alpha beta\nz\n", "alpha\nbeta\nz\n"},
        {"two far apart changes", std::string(40, 'l').append("\n") + "a\n" + std::string(20, '\n') + "b\n",
         std::string(40, 'l').append("\n") + "A\n" + std::string(20, '\n') + "B\n"},
        {"bytes that are not text", std::string("a\0b\n\xff\xfe\n", 7), std::string("a\0c\n\xff\xfe\n", 7)},
    };
    for (const Case& c : cases) {
        const std::string diff = UnifiedDiff(c.before, c.after, "f.txt", "f.txt");
        EXPECT_EQ(patched(c.before, diff), c.after) << c.name;
    }
    EXPECT_EQ(UnifiedDiff("same\n", "same\n", "f", "f"), "");
}

TEST(UnifiedDiff, HeaderAndHunkAsDiffWritesThem)
{
    const std::string diff = UnifiedDiff("a\nb\nc\nd\ne\nf\ng\nh\n", "a\nb\nc\nD\ne\nf\ng\nh\n", "x/f.txt", "x/f.txt");
    EXPECT_EQ(diff, "--- x/f.txt\n+++ x/f.txt\n@@ -1,7 +1,7 @@\n a\n b\n c\n-d\n+D\n e\n f\n g\n");
}

// Random texts of few distinct lines (so lines repeat, as in real files) with random edits of
// the kinds a replace run makes: a word in a line changed, lines joined or split, lines added.
TEST(UnifiedDiff, RandomEditsApplyExactly)
{
    std::mt19937 rng(1221);
    const char* words[] = {"a", "bb", "x y", "", "der Bär", "\r", "tab\t", "zz"};
    for (int round = 0; round < 150; ++round) {
        std::string before;
        const int lines = static_cast<int>(rng() % 40);
        for (int l = 0; l < lines; ++l) before += std::string(words[rng() % 8]) + "\n";
        if (rng() % 3 == 0 && !before.empty()) before.pop_back();   // no newline at the end
        std::string after = before;
        const int edits = static_cast<int>(rng() % 5);
        for (int e = 0; e < edits; ++e) {
            const size_t at = after.empty() ? 0 : rng() % after.size();
            switch (rng() % 4) {
            case 0: after.insert(at, words[rng() % 8]); break;
            case 1: after.insert(at, "\n"); break;
            case 2: if (!after.empty()) after.erase(at, 1 + rng() % 3); break;
            default: if (!after.empty()) after[at] = 'Q'; break;
            }
        }
        const std::string diff = UnifiedDiff(before, after, "f.txt", "f.txt");
        if (before == after) {
            EXPECT_TRUE(diff.empty());
            continue;
        }
        ASSERT_EQ(patched(before, diff), after) << "round " << round;
    }
}

}  // namespace
}  // namespace vrx
