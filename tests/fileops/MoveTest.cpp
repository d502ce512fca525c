/*
 * Runs moves through runOperation and then checks both the disk and the record of questions,
 * notices, reports and results. Inode numbers tell a rename from a copy, because a rename keeps
 * the inode. Where a target already exists, scripted answers or a fixed overwrite mode decide in
 * place of a user. An injected rename error leads to the other route, copying and then removing
 * the source, without a second file system.
 */
#include "OperationTestSupport.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::FaultInjector;
using vrx::test::readFile;
using vrx::test::TempDir;

// Gives 0 when the path can't be examined. lstat does not follow links, so for a link this is the
// number of the link itself.
ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Move, FolderOnTheSameFileSystemMovesInOneRename)
{
    TempDir dir;
    dir.write("src/tree/a/b.txt", "b");
    dir.write("src/tree/c.txt", "c");
    fs::create_directories(dir / "dst");
    // The snapshot and the inode have to be taken first, since the source path is gone after the
    // move.
    const auto before = test::snapshotTree(dir / "src/tree");
    const ino_t inode = inodeOf(dir / "src/tree");
    const auto record = runOperation(test::moveRequest(dir / "dst/"), {dir / "src/tree"});
    EXPECT_FALSE(fs::exists(dir / "src/tree"));
    EXPECT_EQ(inodeOf(dir / "dst/tree"), inode);   // renamed, not copied
    EXPECT_EQ(test::snapshotTree(dir / "dst/tree"), before);
    ASSERT_EQ(record.reports.size(), 1u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Done);
    // The comparison is exact: both flags must be set and no other.
    EXPECT_EQ(record.results[0].flags, kResultUnchoose | kResultRemove);
    EXPECT_EQ(record.progress.overallPercent, 100);
}

// tree exists on both sides, so one rename can't do the job and the folders are merged level by
// level. sub is on both sides too and is entered, deeper is only in the source and goes over
// whole.
TEST(Move, MergesIntoAnExistingFolderLosingNothing)
{
    TempDir dir;
    dir.write("src/tree/sub/clash.txt", "source clash");
    dir.write("src/tree/sub/deeper/z.txt", "z");
    dir.write("src/tree/w.txt", "w");
    dir.write("dst/tree/sub/clash.txt", "target clash");
    dir.write("dst/tree/y.txt", "y");
    const ino_t deeper = inodeOf(dir / "src/tree/sub/deeper");
    // One answer is enough, because clash.txt is the only file present on both sides.
    const auto record = runOperation(test::moveRequest(dir / "dst/"), {dir / "src/tree"}, {Answer::No});
    ASSERT_EQ(record.questions.size(), 1u);
    EXPECT_EQ(record.questions[0].firstPath, dir / "dst/tree/sub/clash.txt");
    EXPECT_EQ(readFile(dir / "dst/tree/sub/clash.txt"), "target clash");
    EXPECT_EQ(readFile(dir / "src/tree/sub/clash.txt"), "source clash");   // kept where it was
    EXPECT_EQ(readFile(dir / "dst/tree/w.txt"), "w");
    EXPECT_EQ(readFile(dir / "dst/tree/y.txt"), "y");
    EXPECT_EQ(inodeOf(dir / "dst/tree/sub/deeper"), deeper);   // nothing to merge there: one rename
    EXPECT_FALSE(fs::exists(dir / "src/tree/w.txt"));
    // The source folders still hold the skipped file, so they stay, with a message each.
    ASSERT_EQ(record.notices.size(), 2u);
    EXPECT_EQ(record.notices[0].textId, text::kFolderNotDeleted);
    // The inner folder is reported before src/tree, which contains it.
    EXPECT_EQ(record.notices[0].argument, dir / "src/tree/sub");
}

TEST(Move, NeverReplacesAnExistingTargetUnlessTheAnswerSaysSo)
{
    struct Case {
        const char* name;
        // Without a value the existing target leads to a question, which is met by answers. The
        // cases that set a mode have no answers to give.
        std::optional<OverwriteMode> mode;
        std::deque<Answer> answers;
        bool replaced;
    };
    const Case cases[] = {
        {"answer no", std::nullopt, {Answer::No}, false},
        {"skip mode", OverwriteMode::Skip, {}, false},
        {"answer yes", std::nullopt, {Answer::Yes}, true},
        {"overwrite mode", OverwriteMode::Overwrite, {}, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string a = dir.write("a.txt", "a");
        dir.write("b.txt", "b");
        // A target with no folder part is a new name beside the source, so a.txt is to become
        // b.txt, which is already there.
        FileOperationRequest request = test::moveRequest("b.txt");   // a rename in place
        request.overwriteMode = c.mode;
        const auto record = runOperation(request, {a}, c.answers);
        // The focus goes to b.txt even in the cases where nothing was replaced.
        EXPECT_EQ(record.run.focusName, "b.txt") << c.name;
        if (c.replaced) {
            EXPECT_FALSE(fs::exists(a)) << c.name;
            EXPECT_EQ(readFile(dir / "b.txt"), "a") << c.name;
        } else {
            EXPECT_EQ(readFile(a), "a") << c.name;
            EXPECT_EQ(readFile(dir / "b.txt"), "b") << c.name;
        }
    }
}

TEST(Move, RenameInPlaceFollowsTheMask)
{
    TempDir dir;
    const std::string a = dir.write("notes.txt", "n");
    // The star stands for the name without its extension, so "*.md" turns notes.txt into notes.md.
    const auto record = runOperation(test::moveRequest("*.md"), {a});
    EXPECT_EQ(readFile(dir / "notes.md"), "n");
    EXPECT_EQ(record.run.focusName, "notes.md");
    EXPECT_FALSE(fs::exists(a));
}

TEST(Move, AcrossFileSystemsCopiesThenRemovesTheSource)
{
    TempDir dir;
    dir.write("src/tree/a/b.txt", "b");
    dir.write("src/tree/c.txt", "c");
    // The link text is relative, so it points at the c.txt beside it both before and after the
    // move.
    fs::create_symlink("c.txt", dir / "src/tree/link");
    fs::create_directories(dir / "dst");
    const auto before = test::snapshotTree(dir / "src/tree");
    // Declared outside the block so that it outlives the injector, which is gone before the checks
    // below use the disk.
    test::RunRecord record;
    {
        // The first rename meets another file system; the rest of the renames place the copies.
        FaultInjector faults;
        // EXDEV is what rename reports when its two paths lie on different file systems.
        faults.failRename(EXDEV, 0, 1);
        record = runOperation(test::moveRequest(dir / "dst/"), {dir / "src/tree"});
    }
    EXPECT_TRUE(record.notices.empty());
    EXPECT_FALSE(fs::exists(dir / "src/tree"));
    EXPECT_EQ(test::snapshotTree(dir / "dst/tree"), before);
    EXPECT_EQ(record.reports.at(0).outcome, EntryOutcome::Done);
}

}  // namespace
}  // namespace vrx::fileops
