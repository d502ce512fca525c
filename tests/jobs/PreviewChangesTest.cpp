// The changed lines a preview window shows, and the replay of a previewed file list.

#include "jobs/PreviewChanges.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

using namespace jobs;

using Lines = std::vector<std::string>;

// Line numbers count from 1 on both sides. A pure insertion has an empty removed list and a pure
// deletion an empty added list, with both numbers still set: a line put at the head gives {1, 1}.
// Changes with eight equal lines between them stay two stretches.
TEST(PreviewChanges, StretchesNameTheOldAndNewLinesWithoutTheirEnds)
{
    const struct {
        const char* name;
        std::string before, after;
        std::vector<TChangedStretch> expected;
    } cases[] = {
        {"one line of three", "a\nb\nc\n", "a\nB\nc\n", {{2, 2, {"b"}, {"B"}}}},
        {"CR LF ends are not part of the line", "a\r\nb\r\n", "a\r\nx\r\n", {{2, 2, {"b"}, {"x"}}}},
        {"last line without an end", "a\nb", "a\nbb", {{2, 2, {"b"}, {"bb"}}}},
        {"a line put at the head", "a\nb\n", "new\na\nb\n", {{1, 1, {}, {"new"}}}},
        {"a line taken out", "a\nb\nc\n", "a\nc\n", {{2, 2, {"b"}, {}}}},
        {"two apart", "x\n1\n2\n3\n4\n5\n6\n7\n8\ny\n", "X\n1\n2\n3\n4\n5\n6\n7\n8\nY\n",
         {{1, 1, {"x"}, {"X"}}, {10, 10, {"y"}, {"Y"}}}},
        {"equal texts", "same\n", "same\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the wrong answer, so the check below passes only if the call itself clears the
        // flag.
        bool truncated = true;
        const auto got = ChangedStretches(c.before, c.after, truncated);
        EXPECT_FALSE(truncated);
        // Must stop the case here on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].oldLine, c.expected[i].oldLine);
            EXPECT_EQ(got[i].newLine, c.expected[i].newLine);
            EXPECT_EQ(got[i].removed, c.expected[i].removed);
            EXPECT_EQ(got[i].added, c.expected[i].added);
        }
    }
}

TEST(PreviewChanges, ABigChangeKeepsTheFirstThousandAndSaysSo)
{
    // Every tenth line changes: 1 500 stretches far enough apart to stay separate.
    std::string before, after;
    for (int i = 0; i < 15000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        before += line;
        after += i % 10 == 0 ? "LINE " + std::to_string(i) + "\n" : line;
    }
    bool truncated = false;
    const auto got = ChangedStretches(before, after, truncated);
    EXPECT_TRUE(truncated);
    ASSERT_EQ(got.size(), TPreviewChanges::kMaxChanges);
    EXPECT_EQ(got.back().oldLine, 9991);
    EXPECT_EQ(got.back().added, Lines{"LINE 9990"});

    // One stretch of many lines is held to the line limit too.
    std::string all(5000, 'a'), changedAll(5000, 'b');
    // Every odd position becomes a line end in both texts, leaving 2500 one-letter lines that all
    // differ. They form a single stretch, which is dropped whole rather than cut, so the result is
    // empty.
    for (std::size_t i = 1; i < all.size(); i += 2) all[i] = changedAll[i] = '\n';
    EXPECT_TRUE(ChangedStretches(all, changedAll, truncated).empty());
    EXPECT_TRUE(truncated);
}

// A walk over names that reports which name each result reached.
class NameWalk : public ChosenFileSource {
public:
    explicit NameWalk(Lines names) : names_(std::move(names)) {}
    bool next(TChosenFile& out) override
    {
        if (at_ >= names_.size()) return false;
        out = TChosenFile{names_[at_++], "/d"};
        return true;
    }
    // Names the entry last handed out, so next() must have succeeded once before; at_ - 1 would
    // wrap around at the start.
    void report(const TFileResult&) override { reported.push_back(names_[at_ - 1]); }
    // Keeps what was reported, so a replay that rewinds first loses no earlier results.
    void rewind() override { at_ = 0; }
    Lines reported;

private:
    Lines names_;
    std::size_t at_ = 0;
};

// The recorded list decides which files are given, and the walk only decides which results are
// passed on. In the second case c matches again after x stood in for b, yet it is not reported:
// one disagreement ends the reporting for good.
TEST(PreviewChanges, ReplayGivesTheRecordedFilesAndReportsOnlyWhileTheWalkAgrees)
{
    const struct {
        const char* name;
        Lines walk;
        Lines reported;
    } cases[] = {
        {"same walk", {"a", "b", "c"}, {"a", "b", "c"}},
        {"the walk went another way at b", {"a", "x", "c"}, {"a"}},
        {"the walk is shorter", {"a"}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameWalk walk(c.walk);
        TChosenFile skip;
        // Leaves the walk one name ahead. Without a rewind the recorded a would meet b and nothing
        // would be reported.
        walk.next(skip);   // the replay starts the walk again
        TReplayedFiles replay({{"a", "/d"}, {"b", "/d"}, {"c", "/d"}}, walk);
        Lines given;
        for (TChosenFile f; replay.next(f);) {
            given.push_back(f.path());
            replay.report({});
        }
        // All three come back even when the walk holds only a.
        EXPECT_EQ(given, (Lines{"/d/a", "/d/b", "/d/c"}));
        EXPECT_EQ(walk.reported, c.reported);
    }
}

}  // namespace
}  // namespace vrx
