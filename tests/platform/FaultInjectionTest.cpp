/*
 * Runs file operations with system calls that fail on purpose and checks both the returned result
 * and what is left on disk. The replacement calls are put in place first, through
 * ScopedSystemCalls or by creating a FaultInjector, and a fault is armed just before the step it
 * should hit.
 */
#include "platform/Files.h"
#include "platform/SystemCalls.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vrx {
namespace {

// Fails every call with EINTR a fixed number of times before letting it through.
class InterruptingCalls : public os::SystemCalls {
public:
    int interruptions = 3;
    int attempts = 0;
    ssize_t write(int fd, const void* b, size_t n) override
    {
        ++attempts;
        if (interruptions-- > 0) {
            errno = EINTR;
            return -1;
        }
        return SystemCalls::write(fd, b, n);
    }
};

TEST(SystemCallSeam, RetriesInterruptedCallsInOnePlace)
{
    test::TempDir dir;
    InterruptingCalls calls;
    os::ScopedSystemCalls guard(calls);
    os::FileHandle out = os::openExclusiveWrite(dir / "f");
    ASSERT_TRUE(out.valid());
    EXPECT_TRUE(os::writeAll(out.get(), "abc", 3));
    // Three interrupted attempts and the one that wrote the 3 bytes; writeAll passed none of the
    // interruptions on.
    EXPECT_EQ(calls.attempts, 4);
    out.reset();
    EXPECT_EQ(test::readFile(dir / "f"), "abc");
}

TEST(SystemCallSeam, FullDiskDuringRewriteLeavesOriginalAndNoStrayFile)
{
    test::TempDir dir;
    const std::string target = dir.write("data.txt", "original");
    {
        // temp is declared after the injector and so goes away first. The block ends before the
        // disk is looked at, since the temporary file is removed by temp's destructor.
        test::FaultInjector faults;
        os::TemporarySibling temp(target);
        ASSERT_TRUE(temp.valid());
        // Armed after the temporary file exists, so that only the write of its content fails.
        faults.failWrite(ENOSPC);
        EXPECT_FALSE(os::writeAll(temp.fd(), "new content", 11));
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(test::readFile(target), "original");
    EXPECT_FALSE(os::pathExists(target + "0"));
}

TEST(SystemCallSeam, FailedFinalRenameKeepsOriginal)
{
    test::TempDir dir;
    const std::string target = dir.write("data.txt", "original");
    test::FaultInjector faults;
    os::TemporarySibling temp(target);
    ASSERT_TRUE(os::writeAll(temp.fd(), "new", 3));
    faults.failRename(EACCES);
    EXPECT_FALSE(temp.commit());
    // temp still lives at the checks below, so its file is removed by hand.
    temp.discard();
    EXPECT_EQ(test::readFile(target), "original");
    EXPECT_FALSE(os::pathExists(target + "0"));
}

TEST(SystemCallSeam, PermissionDeniedOnOpenIsReported)
{
    test::TempDir dir;
    const std::string target = dir.write("a", "x");
    test::FaultInjector faults;
    faults.failOpen(EACCES);
    EXPECT_FALSE(os::openForReading(target).valid());
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(os::fileSize64(target), -1);
}

}  // namespace
}  // namespace vrx
