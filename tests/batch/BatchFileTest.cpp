// The batch engine on real files: result codes, piece boundaries, re-reads, safe rewrites.
#include "BatchTestSupport.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include "batch/BatchTextReplacer.h"
#include "engines/ResultCodes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::test {
namespace {

using batch::ReplaceKind;
namespace fs = std::filesystem;

// Counts the direct entries of the folder, so a left-over temporary file or backup shows up as a
// number too high.
int entries(const TempDir& dir) { return static_cast<int>(std::distance(fs::directory_iterator(dir.path()), {})); }

TEST(BatchReplaceInFile, ResultCodesAndWhatIsLeftBehind)
{
    TempDir dir;
    const auto block = blockOf({{"cat", "dog"}});
    // The first argument is the stop flag, null for none; the second asks for a .bak of the old
    // content.
    batch::TBatchTextReplacer engine(nullptr, false);

    EXPECT_EQ(engine.BatchReplaceInFile(dir / "missing.txt", block, 1), engines::kResultNotFound);
    const std::string empty = dir.write("empty.txt", "");
    EXPECT_EQ(engine.BatchReplaceInFile(empty, block, 1), engines::kResultUnchanged);
    const std::string none = dir.write("none.txt", "no such word");
    {
        FaultInjector faults;
        EXPECT_EQ(engine.BatchReplaceInFile(none, block, 1), engines::kResultUnchanged);
        EXPECT_EQ(faults.createCalls() + faults.writeCalls(), 0);   // one read, nothing made
    }
    // These are empty.txt and none.txt; asking for missing.txt must not create it.
    EXPECT_EQ(entries(dir), 2);   // no temporary file and no backup

    const std::string some = dir.write("some.txt", "a Cat and a cat");
    EXPECT_EQ(engine.BatchReplaceInFile(some, block, 1), engines::kResultSuccessful);
    // Both "Cat" and "cat" match since the row ignores case; three letters for three keep the size
    // at 15.
    EXPECT_EQ(engine.ReplaceCount, 2);
    EXPECT_EQ(engine.FileSize, 15);
    EXPECT_EQ(readFile(some), "a dog and a dog");
    EXPECT_EQ(entries(dir), 3);

    batch::TBatchTextReplacer withBackup(nullptr, true);
    EXPECT_EQ(withBackup.BatchReplaceInFile(some, blockOf({{"dog", "cat"}}), 1), engines::kResultSuccessful);
    // The backup holds the text from just before this rewrite, not the first content "a Cat and a
    // cat".
    EXPECT_EQ(readFile(some + ".bak"), "a dog and a dog");
}

TEST(BatchReplaceInFile, MatchesAcrossPiecesAndReachingBackBeforeThePiece)
{
    TempDir dir;
    // A long star run and a repetition that hands bytes back both reach before the piece in
    // hand; every kind copies the found bytes from there.
    const std::string text = "head <b>" + std::string(5000, 'x') + "</b> tail xabcabcab! abc";
    // The second row takes "abc" one or more times after an x: on "xabcabcab!" it takes two, then
    // hands back the partial "ab", which leaves "Rab!". The last "abc" has no x before it and
    // stays.
    const auto block = blockOf({{"<b>#*#</b>", "[bold]", false, ReplaceKind::InsertBefore},
                                {"x*1*abc", "R", false, ReplaceKind::Replace},
                                {"tail", "!", false, ReplaceKind::InsertAfter}});
    int count = 0;
    const std::string expected = runScanner(block, text, count);
    // Pins the scanner's result to a hand-written text before it serves as the yardstick for the
    // file engine.
    EXPECT_EQ(expected, "head [bold]<b>" + std::string(5000, 'x') + "</b> tail! Rab! abc");
    // The text is longer than 5000 bytes, so even 4096 splits it. The file is written afresh for
    // each size, as the engine rewrites it.
    for (std::size_t piece : {1, 7, 64, 4096}) {
        const std::string path = dir.write("f.txt", text);
        batch::TBatchTextReplacer engine(nullptr, false);
        engine.SetPieceSize(piece);
        EXPECT_EQ(engine.BatchReplaceInFile(path, block, 3), engines::kResultSuccessful) << piece;
        EXPECT_EQ(readFile(path), expected) << piece;
        EXPECT_EQ(engine.ReplaceCount, 3);
    }
}

TEST(BatchReplaceInFile, FailuresAndStopsLeaveTheFileAlone)
{
    TempDir dir;
    // The match sits behind 100000 other bytes, so with pieces of 4096 the engine needs many reads
    // before it finds anything to replace.
    const std::string content = std::string(100000, 'a') + "cat";
    const auto block = blockOf({{"cat", "dog"}});
    {
        const std::string path = dir.write("f.txt", content);
        FaultInjector faults;
        faults.failWrite(ENOSPC);
        batch::TBatchTextReplacer engine(nullptr, true);
        EXPECT_EQ(engine.BatchReplaceInFile(path, block, 1), engines::kResultFailed);
    }
    {
        FaultInjector faults;
        faults.failRead(EIO, 1);
        batch::TBatchTextReplacer engine(nullptr, false);
        engine.SetPieceSize(4096);
        EXPECT_EQ(engine.BatchReplaceInFile(dir / "f.txt", block, 1), engines::kResultFailed);
    }
    std::atomic<bool> stop{true};
    batch::TBatchTextReplacer stopped(&stop, false);
    EXPECT_EQ(stopped.BatchReplaceInFile(dir / "f.txt", block, 1), engines::kResultFailed);
    EXPECT_EQ(readFile(dir / "f.txt"), content);
    // Only f.txt is left: no temporary file, and no .bak either, though the first engine was asked
    // for one.
    EXPECT_EQ(entries(dir), 1);
}

}  // namespace
}  // namespace vrx::test
