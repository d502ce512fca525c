#pragma once
// Makes chosen system calls fail through the platform seam while it is alive.
// Example: FaultInjector faults; faults.failWrite(ENOSPC, 3);  // the 4th write fails

#include "platform/SystemCalls.h"

#include <atomic>
#include <cerrno>
#include <string>

namespace vrx::test {

class FaultInjector : public os::SystemCalls {
public:
    FaultInjector() : guard_(*this) {}

    // The call fails with error after `after` successful calls; `times` failures (−1: always).
    void failWrite(int error, int after = 0, int times = -1) { arm(write_, error, after, times); }
    void failRead(int error, int after = 0, int times = -1) { arm(read_, error, after, times); }
    void failOpen(int error, int after = 0, int times = -1) { arm(open_, error, after, times); }
    void failRename(int error, int after = 0, int times = -1) { arm(rename_, error, after, times); }
    void failFsync(int error, int after = 0, int times = -1) { arm(fsync_, error, after, times); }
    void failMkdir(int error, int after = 0, int times = -1) { arm(mkdir_, error, after, times); }
    void failUnlink(int error, int after = 0, int times = -1) { arm(unlink_, error, after, times); }
    void failCopyRange(int error, int after = 0, int times = -1) { arm(copy_, error, after, times); }
    // Only paths containing this text are affected by failOpen (empty: all).
    void openFilter(std::string text) { openFilter_ = std::move(text); }
    int writeCalls() const { return write_.calls; }
    // Opens that may create a file (O_CREAT), and in-kernel copies, whether they failed or not.
    int createCalls() const { return creates_; }
    int copyRangeCalls() const { return copy_.calls; }
    int fsyncCalls() const { return fsync_.calls; }

    int open(const char* path, int flags, mode_t mode) override
    {
        if (flags & O_CREAT) ++creates_;
        if (openFilter_.empty() || std::string(path).find(openFilter_) != std::string::npos)
            if (fire(open_)) return -1;
        return SystemCalls::open(path, flags, mode);
    }
    ssize_t read(int fd, void* b, size_t n) override { return fire(read_) ? -1 : SystemCalls::read(fd, b, n); }
    ssize_t pread(int fd, void* b, size_t n, off_t o) override { return fire(read_) ? -1 : SystemCalls::pread(fd, b, n, o); }
    ssize_t write(int fd, const void* b, size_t n) override { return fire(write_) ? -1 : SystemCalls::write(fd, b, n); }
    int fsync(int fd) override { return fire(fsync_) ? -1 : SystemCalls::fsync(fd); }
    // A group flush is a flush too: fdatasync and syncfs count and fail with fsync.
    int fdatasync(int fd) override { return fire(fsync_) ? -1 : SystemCalls::fdatasync(fd); }
    int syncfs(int fd) override
    {
        ++syncfsCalls_;
        return fire(fsync_) ? -1 : SystemCalls::syncfs(fd);
    }
    int syncfsCalls() const { return syncfsCalls_; }
    int renameat2(int a, const char* b, int c, const char* d, unsigned f) override
    {
        return fire(rename_) ? -1 : SystemCalls::renameat2(a, b, c, d, f);
    }
    int mkdir(const char* p, mode_t m) override { return fire(mkdir_) ? -1 : SystemCalls::mkdir(p, m); }
    int unlink(const char* p) override { return fire(unlink_) ? -1 : SystemCalls::unlink(p); }
    ssize_t copyFileRange(int i, off_t* io, int o, off_t* oo, size_t n) override
    {
        return fire(copy_) ? -1 : SystemCalls::copyFileRange(i, io, o, oo, n);
    }

private:
    struct Rule {
        std::atomic<int> error{0};
        std::atomic<int> after{0};
        std::atomic<int> times{0};
        std::atomic<int> calls{0};
    };
    static void arm(Rule& rule, int error, int after, int times)
    {
        rule.error = error;
        rule.after = after;
        rule.times = times;
        rule.calls = 0;
    }
    static bool fire(Rule& rule)
    {
        const int call = rule.calls++;
        if (rule.error == 0 || call < rule.after) return false;
        if (rule.times == 0) return false;
        if (rule.times > 0) --rule.times;
        errno = rule.error;
        return true;
    }

    Rule write_, read_, open_, rename_, fsync_, mkdir_, unlink_, copy_;
    std::atomic<int> creates_{0};
    std::atomic<int> syncfsCalls_{0};
    std::string openFilter_;
    os::ScopedSystemCalls guard_;
};

}  // namespace vrx::test
