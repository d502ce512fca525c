// vrx rename from the outside: its lines, its JSON, its exit status, --dry-run and --undo.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vrx {
namespace {

using test::TempDir;

using Result = test::ProgramRun;

// Runs vrx with an argument vector and its own data folder (for the undo journal).
Result runVrx(const std::string& dataHome, std::vector<std::string> args)
{
    // The program and its subcommand go in front, so callers pass just the options and files.
    args.insert(args.begin(), {std::string(VRX_BINARY_DIR) + "/bin/vrx", "rename"});
    // A fixed locale and time zone keep the output the same on every machine. Standard error is
    // dropped, so out holds the result lines alone.
    return test::runProgram(std::move(args), {"XDG_DATA_HOME=" + dataHome, "LC_ALL=C.UTF-8", "TZ=UTC"},
                            test::ErrorOutput::Dropped);
}

TEST(RenameCommand, LinesJsonAndExitStatus)
{
    // The journal gets a folder of its own, apart from the files being renamed.
    TempDir dir, data;
    dir.write("b.jpg", "b");
    dir.write("a.jpg", "a");
    dir.write("keep.txt", "k");
    // The order given is the counter's order, whatever the names.
    Result r = runVrx(data.path(), {"--name", "IMG_[C]", "--start=1", "--step", "1", "--digits", "2",
                                    dir / "b.jpg", dir / "a.jpg"});
    EXPECT_EQ(r.status, 0);
    // b.jpg was given first and so gets 01. No extension was asked for, and each file keeps its
    // own. The slash binds tighter than the plus, so each path is complete before it is joined to
    // the text.
    EXPECT_EQ(r.out, "successful\t" + dir / "b.jpg" + " -> IMG_01.jpg\n" + "successful\t" + dir / "a.jpg" +
                         " -> IMG_02.jpg\n2 files: 2 successful, 0 unchanged, 0 failed\n");
    EXPECT_EQ(test::readFile(dir / "IMG_01.jpg"), "b");

    // Builds on the names the first run left behind. IMG_01.jpg claims keep.jpg, keep.txt already
    // has its new name, and IMG_02.jpg comes too late for keep.jpg; that one failure makes the
    // exit status 1.
    r = runVrx(data.path(), {"--json", "--name", "keep", dir / "IMG_01.jpg", dir / "keep.txt", dir / "IMG_02.jpg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"old\": \"" + dir / "IMG_01.jpg" + "\", \"new\": \"keep.jpg\", \"status\": \"successful\"}\n" +
                         "{\"old\": \"" + dir / "keep.txt" + "\", \"new\": \"keep.txt\", \"status\": \"unchanged\"}\n" +
                         "{\"old\": \"" + dir / "IMG_02.jpg" +
                         "\", \"new\": \"keep.jpg\", \"status\": \"failed\", \"conflict\": \"same new name as another file\"}\n");
    // The content shows that the first claimant got the name and was not overwritten by the
    // second.
    EXPECT_EQ(test::readFile(dir / "keep.jpg"), "b");
}

TEST(RenameCommand, TheCounterStartsAtOneAndStepsByOne)
{
    TempDir dir, data;
    dir.write("x.jpg", "x");
    dir.write("y.jpg", "y");
    // Neither --start nor --step is given, so the numbers 0001 and 0002 come from the command's
    // defaults.
    const Result r = runVrx(data.path(), {"--name", "IMG_[C]", "--digits", "4", dir / "x.jpg", dir / "y.jpg"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::readFile(dir / "IMG_0001.jpg"), "x");
    EXPECT_EQ(test::readFile(dir / "IMG_0002.jpg"), "y");
}

TEST(RenameCommand, DryRunShowsConflictsAndMovesNothing)
{
    TempDir dir, data;
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("taken.txt", "t");
    const Result r = runVrx(data.path(), {"--dry-run", "--json", "--name", "taken", dir / "a.txt", dir / "b.txt"});
    EXPECT_EQ(r.status, 1);
    // Both files would become taken.txt, which already exists. The first is reported against the
    // existing file, the second against the first one's new name, although both reasons hold for
    // it.
    EXPECT_EQ(r.out, "{\"old\": \"" + dir / "a.txt" +
                         "\", \"new\": \"taken.txt\", \"status\": \"conflict\", \"conflict\": \"new name exists\"}\n" +
                         "{\"old\": \"" + dir / "b.txt" +
                         "\", \"new\": \"taken.txt\", \"status\": \"conflict\", \"conflict\": \"same new name as another file\"}\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b.txt"));
}

TEST(RenameCommand, UndoAndBadInput)
{
    TempDir dir, data;
    dir.write("x", "x");
    dir.write("y", "y");
    // One rename, then undo it.
    Result r = runVrx(data.path(), {"--search", "x", "--replace", "Q", dir / "x"});
    ASSERT_EQ(r.status, 0);
    // No file is named: the data folder, the same as in the run before, is what tells the program
    // which rename to take back.
    r = runVrx(data.path(), {"--undo"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "successful\t" + dir / "Q" + " -> " + dir / "x" + "\n");
    EXPECT_EQ(test::readFile(dir / "x"), "x");
    // The undo used up the recorded rename, so a second one has nothing to work on and reports 2
    // instead of the 1 used for failed files.
    EXPECT_EQ(runVrx(data.path(), {"--undo"}).status, 2);   // nothing left to undo

    // A missing path stops the run before anything moves; so do bad values.
    const std::vector<std::vector<std::string>> bad = {
        {"--name", "z", dir / "x", dir / "missing"},
        {"--digits", "11", dir / "x"},
        {"--case", "title", dir / "x"},
        {"--start", "99999999999", dir / "x"},
        {"--bogus", dir / "x"},
        {"--name"},
        {},
    };
    // The first row names the existing x ahead of the missing file, so x staying in place shows
    // that all paths are checked before the first move. The digit count of 11 and a start value
    // beyond 32 bits are refused as well.
    for (const auto& args : bad) {
        EXPECT_EQ(runVrx(data.path(), args).status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_TRUE(std::filesystem::exists(dir / "x"));
    }
}

}  // namespace
}  // namespace vrx
