/*
 * Runs the file helpers against real files in a fresh temporary folder for each test, and checks
 * what they return for files, folders, links, a pipe and paths that do not exist. Failures that
 * are hard to stage with real files come from replaced system calls: a FaultInjector refuses open,
 * and a local SystemCalls subclass refuses opendir. The tests make their files first and set the
 * fault last, so that it meets the helper under test.
 */
#include "core/FileProbes.h"

#include "platform/FileHandle.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace vrx {
namespace {

TEST(FileProbes, ExistsAndSize)
{
    test::TempDir dir;
    const std::string file = dir.write("a.txt", "12345");
    std::filesystem::create_directory(dir / "sub");
    ::symlink("nowhere", (dir / "dangling").c_str());

    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists(dir / "sub"));
    // The link's target does not exist, so this holds only if the link itself is looked at and not
    // followed.
    EXPECT_TRUE(PathExists(dir / "dangling"));
    EXPECT_FALSE(PathExists(dir / "missing"));

    EXPECT_EQ(GetFileSize64(file), 5);
    EXPECT_EQ(GetFileSize64(dir.write("empty", "")), 0);
    // An empty file gives 0 and a failure -1, so callers must test for a negative size, not for
    // zero.
    EXPECT_EQ(GetFileSize64(dir / "missing"), -1);
    test::FaultInjector faults;
    faults.failOpen(EACCES);
    EXPECT_EQ(GetFileSize64(file), -1);
}

TEST(FileProbes, CanOpenExclusiveNeedsAWritableExistingFile)
{
    test::TempDir dir;
    const std::string file = dir.write("a.txt", "x");
    std::filesystem::create_directory(dir / "sub");
    EXPECT_TRUE(CanOpenExclusive(file));
    EXPECT_FALSE(CanOpenExclusive(dir / "sub"));
    EXPECT_FALSE(CanOpenExclusive(dir / "missing"));
    EXPECT_FALSE(PathExists(dir / "missing"));   // the probe never creates
    {
        test::FaultInjector faults;
        faults.failOpen(EACCES);
        EXPECT_FALSE(CanOpenExclusive(file));
    }
    // Root passes the permission checks, so mode 0444 would not refuse the open there.
    if (geteuid() != 0) {
        ::chmod(file.c_str(), 0444);
        EXPECT_FALSE(CanOpenExclusive(file));
    }
    ::mkfifo((dir / "pipe").c_str(), 0644);
    // A blocking write-only open of a pipe waits for a reader. There is none here, so a probe that
    // opened it that way would hang.
    EXPECT_TRUE(CanOpenExclusive(dir / "pipe"));   // and returns at once
}

TEST(FileProbes, CreateEmptyFileCreatesOrTruncates)
{
    test::TempDir dir;
    const std::string file = dir.write("a.txt", "old content");
    EXPECT_TRUE(CreateEmptyFile(file));
    EXPECT_EQ(GetFileSize64(file), 0);
    EXPECT_TRUE(CreateEmptyFile(dir / "new.txt"));
    EXPECT_EQ(GetFileSize64(dir / "new.txt"), 0);
    // Parent folders are not created on the way.
    EXPECT_FALSE(CreateEmptyFile(dir / "no/such/folder.txt"));
}

TEST(FileProbes, CopyCreationTimeSucceedsForOpenFilesOnly)
{
    test::TempDir dir;
    os::FileHandle a(::open(dir.write("a", "1").c_str(), O_RDONLY));
    os::FileHandle b(::open(dir.write("b", "2").c_str(), O_RDWR));
    EXPECT_TRUE(CopyCreationTime(a.get(), b.get()));
    // A descriptor of -1 must fail the call on either side.
    EXPECT_FALSE(CopyCreationTime(a.get(), -1));
    EXPECT_FALSE(CopyCreationTime(-1, b.get()));
}

TEST(DirectorySize, CountsFilesOfTheWholeTreeWithoutFollowingFolderLinks)
{
    test::TempDir dir;
    dir.write("tree/a.txt", "12345");
    dir.write("tree/.hidden", "12");
    dir.write("tree/sub/b.bin", "1234567890");
    dir.write("tree/sub/deeper/c", "1");
    std::filesystem::create_directories(dir / "tree/empty");
    dir.write("outside/big", std::string(1000, 'x'));
    ::symlink((dir / "outside").c_str(), (dir / "tree/folderlink").c_str());
    ::symlink((dir / "outside/big").c_str(), (dir / "tree/filelink").c_str());
    ::symlink((dir / "tree").c_str(), (dir / "tree/sub/loop").c_str());

    // Starts at a value no count can have, so a call that leaves it unset is noticed.
    std::int64_t count = -1;
    // The last two terms are deeper/c and filelink, which counts with the 1000 bytes of its
    // target. Entering folderlink would add "big" a second time, and entering loop would lead back
    // to the tree's own root.
    EXPECT_EQ(DirectorySize(dir / "tree", count), 5 + 2 + 10 + 1 + 1000);
    EXPECT_EQ(count, 5);

    EXPECT_EQ(DirectorySize(dir / "missing", count), 0);
    // The count of 5 from the call before must be reset, even though nothing was found.
    EXPECT_EQ(count, 0);
}

TEST(DirectorySize, AFolderThatCannotBeListedContributesNothing)
{
    test::TempDir dir;
    dir.write("tree/a", "123");
    dir.write("tree/locked/b", "12345");
    // Listing goes through opendir, which the seam lets us refuse for one folder.
    struct LockedFolder : os::SystemCalls {
        DIR* opendir(const char* path) override
        {
            if (std::string_view(path).find("locked") != std::string_view::npos) {
                errno = EACCES;
                return nullptr;
            }
            return SystemCalls::opendir(path);
        }
    } locked;
    // Declared after the object it installs, so it is destroyed first and never refers to a dead
    // one.
    os::ScopedSystemCalls guard(locked);
    std::int64_t count = 0;
    EXPECT_EQ(DirectorySize(dir / "tree", count), 3);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace vrx
