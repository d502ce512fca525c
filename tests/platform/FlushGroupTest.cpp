// The group flush: when a group is due, and that every file's answer is its own, in the order
// the files were added, also when the file-system-wide flush fails.

#include "platform/FlushGroup.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vrx {
namespace {

using os::TFlushGroup;

// The returned handles own the descriptors; a group gets only the numbers, so the vector has to
// outlive the group's flush.
std::vector<os::FileHandle> openFiles(const test::TempDir& dir, int count)
{
    std::vector<os::FileHandle> files;
    for (int i = 0; i < count; ++i) {
        const std::string path = dir.write("f" + std::to_string(i), "content " + std::to_string(i));
        files.emplace_back(os::open(path.c_str(), O_RDWR));
    }
    return files;
}

TEST(FlushGroup, DueAtTheFirstLimitReached)
{
    struct Case {
        const char* name;
        os::TFlushLimits limits;
        int files;
        std::int64_t bytesEach;
        int waitMs;
        bool due;
    };
    // The limits are files, bytes and age, and reaching one is enough: 2 files of 500 bytes make
    // exactly 1000 and are due. An empty group is not due even after 5 ms with an age limit of 1
    // ms.
    const Case cases[] = {
        {"Empty", {3, 1000, std::chrono::milliseconds(1)}, 0, 0, 5, false},
        {"BelowAll", {3, 1000, std::chrono::milliseconds(10000)}, 2, 10, 0, false},
        {"Files", {3, 1000, std::chrono::milliseconds(10000)}, 3, 10, 0, true},
        {"Bytes", {100, 1000, std::chrono::milliseconds(10000)}, 2, 500, 0, true},
        {"Age", {100, 1000, std::chrono::milliseconds(20)}, 1, 1, 40, true},
    };
    test::TempDir dir;
    const auto files = openFiles(dir, 3);
    for (const Case& c : cases) {
        TFlushGroup group(c.limits);
        for (int i = 0; i < c.files; ++i) group.add(files[static_cast<size_t>(i)].get(), c.bytesEach);
        // Only the Age case becomes due through this wait, 40 ms against a limit of 20.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
        EXPECT_EQ(group.due(), c.due) << c.name;
        EXPECT_EQ(group.flush().size(), static_cast<size_t>(c.files)) << c.name;
        EXPECT_EQ(group.size(), 0u) << c.name;
        // A flush empties the group, so its files, bytes and age no longer count.
        EXPECT_FALSE(group.due()) << c.name;
    }
}

TEST(FlushGroup, EachFileAnswersForItself)
{
    struct Case {
        const char* name;
        TFlushGroup::TStrategy strategy;
        int files;
        int failures;           // flush calls that fail, the first ones made
        int expectedFailed;     // files reported as not on disk
        int expectedSyncfs;
    };
    // Failures are used up in the order of the calls. With 2 of them, the file system flush takes
    // the first and a flush of a single file the second, so one of 40 files fails. With 3 files no
    // file system flush is made, and the single failure lands on a file.
    const Case cases[] = {
        {"OneSyncfsCoversAll", TFlushGroup::TStrategy::SyncFileSystem, 40, 0, 0, 1},
        {"FailedSyncfsFallsBackToEachFile", TFlushGroup::TStrategy::SyncFileSystem, 40, 1, 0, 1},
        {"ThenOneFileFails", TFlushGroup::TStrategy::SyncFileSystem, 40, 2, 1, 1},
        {"AFewFilesFlushEachOnItsOwn", TFlushGroup::TStrategy::SyncFileSystem, 3, 1, 1, 0},
        {"EachFile", TFlushGroup::TStrategy::EachFile, 40, 0, 0, 0},
        {"EachFileTwoFail", TFlushGroup::TStrategy::EachFile, 40, 2, 2, 0},
    };
    test::TempDir dir;
    const auto all = openFiles(dir, 40);
    for (const Case& c : cases) {
        // A new injector for each case starts its count of file system flushes at 0.
        test::FaultInjector faults;
        if (c.failures > 0) faults.failFsync(EIO, 0, c.failures);
        TFlushGroup group({}, c.strategy);
        const std::vector<os::FileHandle>& files = all;
        for (int i = 0; i < c.files; ++i) group.add(files[static_cast<size_t>(i)].get(), 10);
        std::vector<int> errors;
        const std::vector<bool> ok = group.flush(&errors);
        ASSERT_EQ(ok.size(), static_cast<size_t>(c.files)) << c.name;
        int failed = 0;
        for (size_t i = 0; i < ok.size(); ++i) {
            if (!ok[i]) {
                ++failed;
                // The error list runs parallel to the answers, so the same index belongs to the
                // same file.
                EXPECT_EQ(errors[i], EIO) << c.name;
            }
        }
        EXPECT_EQ(failed, c.expectedFailed) << c.name;
        EXPECT_EQ(faults.syncfsCalls(), c.expectedSyncfs) << c.name;
    }
}

// Flushes that return at once, so the threads answer at the same moments.
class InstantFlush : public test::FaultInjector {
public:
    // Only the flush of a single file is replaced, which is enough because the group below uses
    // the EachFile strategy.
    int fdatasync(int) override { return 0; }
};

TEST(FlushGroup, ParallelFlushesLoseNoAnswer)
{
    // The threads of one group write their answers side by side; none may overwrite another's.
    test::TempDir dir;
    const auto files = openFiles(dir, 64);
    InstantFlush instant;
    for (int round = 0; round < 300; ++round) {
        TFlushGroup group({}, TFlushGroup::TStrategy::EachFile);
        for (const auto& f : files) group.add(f.get(), 1);
        const std::vector<bool> ok = group.flush();
        // In packed bits, as a std::vector of bool keeps them, neighbours share a word and one
        // thread could undo another's write, so each of the 300 rounds needs all 64 answers true.
        ASSERT_EQ(std::count(ok.begin(), ok.end(), true), 64) << "round " << round;
    }
}

}  // namespace
}  // namespace vrx
