/*
 * Exercises the file layer against real files, with a new temporary folder in each test that needs
 * one. It covers attributes and links, time conversion, replacing a file by way of a numbered
 * sibling, backup names, renaming, listing a folder and creating files. A replacement goes in
 * order: create the sibling, write to its descriptor, choose a backup name if one is wanted,
 * commit. A sibling that is not committed is removed when it is destroyed.
 */
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <filesystem>

namespace vrx {
namespace {

TEST(FileAttributes, MapFromPosixKinds)
{
    test::TempDir dir;
    const std::string file = dir.write("plain.txt", "12345");
    const std::string hidden = dir.write(".profile", "");
    std::filesystem::create_directory(dir / "sub");
    ::chmod(file.c_str(), 0444);
    ::mkfifo((dir / "pipe").c_str(), 0644);

    const auto f = os::fileInfo(file);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->attributes, os::kAttrArchive | os::kAttrReadOnly);
    EXPECT_EQ(f->size, 5);
    EXPECT_EQ(os::fileInfo(hidden)->attributes, os::kAttrArchive | os::kAttrHidden);
    EXPECT_EQ(os::fileInfo(dir / "sub")->attributes, os::kAttrDirectory);
    // A pipe is neither a regular file nor a folder and gets the system attribute alone.
    EXPECT_EQ(os::fileInfo(dir / "pipe")->attributes, os::kAttrSystem);
    EXPECT_FALSE(os::fileInfo(dir / "missing"));
}

TEST(FileAttributes, LinkDescribesItsTargetAndIsMarked)
{
    test::TempDir dir;
    dir.write("target", "abc");
    ::symlink("target", (dir / "link").c_str());
    ::symlink("nowhere", (dir / "dangling").c_str());
    const auto link = os::fileInfo(dir / "link");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink);
    // 3 is the length of abc in the target; the link's own text, target, would give 6.
    EXPECT_EQ(link->size, 3);
    const auto dangling = os::fileInfo(dir / "dangling");
    // Information still comes back for a link to nowhere, unlike for a missing name.
    ASSERT_TRUE(dangling);
    EXPECT_TRUE(dangling->danglingLink);
    EXPECT_EQ(os::resolveLinks(dir / "link"), dir / "target");
}

TEST(FileTimes, RoundTripThroughFileTime)
{
    // 123456700 ns is a whole number of 100 ns units, 1234567, so the way back loses nothing. The
    // 11644473600 below is the number of seconds from 1601 to 1970.
    const struct timespec t{1700000000, 123456700};
    const os::FileTime ft = os::toFileTime(t);
    EXPECT_EQ(ft, (1700000000ULL + 11644473600ULL) * 10000000ULL + 1234567ULL);
    const struct timespec back = os::toTimespec(ft);
    EXPECT_EQ(back.tv_sec, t.tv_sec);
    EXPECT_EQ(back.tv_nsec, t.tv_nsec);
}

TEST(TemporarySibling, TakesFirstFreeNumberAndLeavesOthersAlone)
{
    test::TempDir dir;
    const std::string target = dir.write("b.txt", "old");
    // The number 0 is taken by this file, so the sibling has to move on to 1.
    dir.write("b.txt0", "left from an earlier run");
    {
        os::TemporarySibling temp(target);
        ASSERT_TRUE(temp.valid());
        EXPECT_EQ(temp.path(), target + "1");
        EXPECT_EQ(temp.number(), 1);
        ASSERT_TRUE(os::writeAll(temp.fd(), "new", 3));
        // The name is picked while b.txt still holds the old content, which commit then keeps
        // under it.
        const std::string backup = os::freeBackupName(target);
        EXPECT_EQ(backup, target + ".bak");
        EXPECT_TRUE(temp.commit(&backup));
    }
    EXPECT_EQ(test::readFile(target), "new");
    EXPECT_EQ(test::readFile(target + ".bak"), "old");
    EXPECT_EQ(test::readFile(target + "0"), "left from an earlier run");
    EXPECT_FALSE(os::pathExists(target + "1"));
}

TEST(TemporarySibling, DiscardedOnDestruction)
{
    test::TempDir dir;
    const std::string target = dir.write("a", "x");
    { os::TemporarySibling temp(target); }
    EXPECT_FALSE(os::pathExists(target + "0"));
}

TEST(BackupName, FirstFreeOfBakThenNumbered)
{
    test::TempDir dir;
    const std::string target = dir.write("b.txt", "");
    dir.write("b.txt.bak", "");
    dir.write("b.txt.bak0", "");
    // .bak and .bak0 exist, so the third candidate is the first free one.
    EXPECT_EQ(os::freeBackupName(target), target + ".bak1");
}

TEST(RenameNoReplace, NeverOverwrites)
{
    test::TempDir dir;
    const std::string a = dir.write("a", "A");
    const std::string b = dir.write("b", "B");
    EXPECT_FALSE(os::renameNoReplace(a, b));
    // errno is read before another call can change it.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(test::readFile(b), "B");
    EXPECT_TRUE(os::renameNoReplace(a, dir / "c"));
    EXPECT_EQ(test::readFile(dir / "c"), "A");
}

TEST(FolderReader, ListsEntriesWithoutDotsAndReportsMissingFolder)
{
    test::TempDir dir;
    dir.write("x", "");
    dir.write("y", "");
    os::FolderReader reader(dir.path());
    ASSERT_TRUE(reader.isOpen());
    std::vector<std::string> names;
    while (auto entry = reader.next()) names.push_back(entry->name);
    // Folders are read in no promised order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));

    os::FolderReader missing(dir / "nope");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.openError(), ENOENT);
}

TEST(CreateEmptyFile, TruncatesExisting)
{
    test::TempDir dir;
    const std::string f = dir.write("f", "content");
    EXPECT_TRUE(os::createEmptyFile(f));
    EXPECT_EQ(os::fileSize64(f), 0);
    // Missing folders on the way are not created.
    EXPECT_FALSE(os::createEmptyFile(dir / "no/such/folder/f"));
}

}  // namespace
}  // namespace vrx
