/*
 * Routes the program's system calls through one replaceable object. A free function such as read()
 * asks current() for the installed SystemCalls and calls the method of the same name, whose body
 * here makes the real call; most free functions also repeat a call that a signal interrupted.
 * ScopedSystemCalls swaps the installed object for its own lifetime, for the whole process and not
 * just the calling thread. writeAll and readFull build on the free functions, so they get both the
 * retry and any replacement.
 */
#include "platform/SystemCalls.h"

#include <sys/file.h>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace vrx::os {

namespace {

SystemCalls& realCalls()
{
    static SystemCalls calls;
    return calls;
}

// The pointer is a static inside a function, so it is set up on first use and calls made while
// other files' globals are being constructed already find the real calls installed.
std::atomic<SystemCalls*>& slot()
{
    static std::atomic<SystemCalls*> installed{&realCalls()};
    return installed;
}

// Repeats a call for as long as it fails with EINTR, and returns any other result with errno as
// the call left it. It fits only calls that report failure as -1. The wrappers' lambdas look up
// current() inside the call, so each attempt uses the object installed at that moment.
template <typename Call>
auto retry(Call call)
{
    for (;;) {
        auto result = call();
        if (result == -1 && errno == EINTR) continue;
        return result;
    }
}

}  // namespace

// O_CLOEXEC is added to whatever the caller passes, so descriptors opened here do not leak into
// programs started later. In these methods the leading :: is essential: without it the name would
// find the method itself and recurse.
int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int SystemCalls::close(int fd) { return ::close(fd); }
ssize_t SystemCalls::read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t SystemCalls::pread(int fd, void* buffer, size_t count, off_t offset) { return ::pread(fd, buffer, count, offset); }
ssize_t SystemCalls::write(int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }
off_t SystemCalls::lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
// The argument is an int, so this suits commands that take an int or nothing, such as F_SETFL and
// F_GETFL, and not those that take a pointer, such as F_SETLK.
int SystemCalls::fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::fdatasync(int fd) { return ::fdatasync(fd); }
int SystemCalls::syncfs(int fd) { return ::syncfs(fd); }
int SystemCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
// With a null offset the kernel uses and moves the descriptor's own position; otherwise it reads
// and advances the offset given and leaves the position alone. It may copy fewer than count bytes,
// so a caller must loop.
ssize_t SystemCalls::copyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t count)
{
    return ::copy_file_range(in, inOffset, out, outOffset, count, 0);
}
int SystemCalls::stat(const char* path, struct stat* out) { return ::stat(path, out); }
int SystemCalls::lstat(const char* path, struct stat* out) { return ::lstat(path, out); }
int SystemCalls::fstat(int fd, struct stat* out) { return ::fstat(fd, out); }
int SystemCalls::statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* out)
{
    return ::statx(dirfd, path, flags, mask, out);
}
int SystemCalls::statvfs(const char* path, struct statvfs* out) { return ::statvfs(path, out); }
// Goes through syscall(), which needs no C library wrapper and still reports failure as -1 with
// errno, as retry expects. A kernel that lacks the call gives ENOSYS, which renameNoReplace
// answers with its link fallback.
int SystemCalls::renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags)
{
    return static_cast<int>(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}
int SystemCalls::link(const char* oldPath, const char* newPath) { return ::link(oldPath, newPath); }
int SystemCalls::symlink(const char* target, const char* linkPath) { return ::symlink(target, linkPath); }
ssize_t SystemCalls::readlink(const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); }
int SystemCalls::unlink(const char* path) { return ::unlink(path); }
int SystemCalls::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int SystemCalls::rmdir(const char* path) { return ::rmdir(path); }
int SystemCalls::chmod(const char* path, mode_t mode) { return ::chmod(path, mode); }
int SystemCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int SystemCalls::lchown(const char* path, uid_t owner, gid_t group) { return ::lchown(path, owner, group); }
int SystemCalls::utimensat(int dirfd, const char* path, const struct timespec times[2], int flags)
{
    return ::utimensat(dirfd, path, times, flags);
}
int SystemCalls::futimens(int fd, const struct timespec times[2]) { return ::futimens(fd, times); }
DIR* SystemCalls::opendir(const char* path) { return ::opendir(path); }
struct dirent* SystemCalls::readdir(DIR* dir) { return ::readdir(dir); }
int SystemCalls::closedir(DIR* dir) { return ::closedir(dir); }
int SystemCalls::pipe2(int fds[2], int flags) { return ::pipe2(fds, flags); }
int SystemCalls::sigaction(int signal, const struct sigaction* action, struct sigaction* old)
{
    return ::sigaction(signal, action, old);
}
int SystemCalls::raise(int signal) { return ::raise(signal); }
// ENOTSUP and ENOSYS count as success in both steps, since a file system without ACLs or
// attributes has nothing to carry over. Another failure in the ACL step returns before the
// attributes are tried.
int SystemCalls::copyExtendedAttributes(int fromFd, int toFd)
{
    // ACLs first (they are stored as attributes too, attr_copy_fd skips them by its default check).
    if (::perm_copy_fd(nullptr, fromFd, nullptr, toFd, nullptr) != 0 && errno != ENOTSUP && errno != ENOSYS)
        return -1;
    if (::attr_copy_fd(nullptr, fromFd, nullptr, toFd, nullptr, nullptr) != 0 && errno != ENOTSUP && errno != ENOSYS)
        return -1;
    return 0;
}

// The acquire load pairs with the release in ScopedSystemCalls, so a thread that sees a new
// pointer also sees the object behind it fully constructed.
SystemCalls& current() { return *slot().load(std::memory_order_acquire); }

// Remembers what was installed before, so scopes nest: with A and then B installed, ending B
// brings back A, and ending A brings back the real calls. They must end in reverse order, or B
// would put A back after A's scope is over. The replacement is held by address and must outlive
// the scope and any call still running in it on another thread.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& replacement)
    : previous_(slot().exchange(&replacement, std::memory_order_acq_rel))
{
}

ScopedSystemCalls::~ScopedSystemCalls() { slot().store(previous_, std::memory_order_release); }

int open(const char* path, int flags, mode_t mode) { return retry([&] { return current().open(path, flags, mode); }); }
// close is never retried: on Linux the descriptor is gone even when EINTR is reported.
int close(int fd) { return current().close(fd); }
ssize_t read(int fd, void* buffer, size_t count) { return retry([&] { return current().read(fd, buffer, count); }); }
ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return retry([&] { return current().pread(fd, buffer, count, offset); });
}
ssize_t write(int fd, const void* buffer, size_t count) { return retry([&] { return current().write(fd, buffer, count); }); }
off_t lseek(int fd, off_t offset, int whence) { return retry([&] { return current().lseek(fd, offset, whence); }); }
int fcntl(int fd, int command, int argument) { return retry([&] { return current().fcntl(fd, command, argument); }); }
// A blocking lock request goes back to waiting after a signal, so a signal handler alone cannot
// make it give up; LOCK_NB still returns at once with EWOULDBLOCK.
int flock(int fd, int operation) { return retry([&] { return current().flock(fd, operation); }); }
int fsync(int fd) { return retry([&] { return current().fsync(fd); }); }
int fdatasync(int fd) { return retry([&] { return current().fdatasync(fd); }); }
int syncfs(int fd) { return retry([&] { return current().syncfs(fd); }); }
int ftruncate(int fd, off_t length) { return retry([&] { return current().ftruncate(fd, length); }); }
ssize_t copyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t count)
{
    return retry([&] { return current().copyFileRange(in, inOffset, out, outOffset, count); });
}
int stat(const char* path, struct stat* out) { return retry([&] { return current().stat(path, out); }); }
int lstat(const char* path, struct stat* out) { return retry([&] { return current().lstat(path, out); }); }
int fstat(int fd, struct stat* out) { return retry([&] { return current().fstat(fd, out); }); }
int statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* out)
{
    return retry([&] { return current().statx(dirfd, path, flags, mask, out); });
}
int statvfs(const char* path, struct statvfs* out) { return retry([&] { return current().statvfs(path, out); }); }
int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags)
{
    return retry([&] { return current().renameat2(oldDir, oldPath, newDir, newPath, flags); });
}
int link(const char* oldPath, const char* newPath) { return retry([&] { return current().link(oldPath, newPath); }); }
int symlink(const char* target, const char* linkPath) { return retry([&] { return current().symlink(target, linkPath); }); }
ssize_t readlink(const char* path, char* buffer, size_t size) { return retry([&] { return current().readlink(path, buffer, size); }); }
int unlink(const char* path) { return retry([&] { return current().unlink(path); }); }
int mkdir(const char* path, mode_t mode) { return retry([&] { return current().mkdir(path, mode); }); }
int rmdir(const char* path) { return retry([&] { return current().rmdir(path); }); }
int chmod(const char* path, mode_t mode) { return retry([&] { return current().chmod(path, mode); }); }
int fchmod(int fd, mode_t mode) { return retry([&] { return current().fchmod(fd, mode); }); }
int fchown(int fd, uid_t owner, gid_t group) { return retry([&] { return current().fchown(fd, owner, group); }); }
int lchown(const char* path, uid_t owner, gid_t group) { return retry([&] { return current().lchown(path, owner, group); }); }
int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags)
{
    return retry([&] { return current().utimensat(dirfd, path, times, flags); });
}
int futimens(int fd, const struct timespec times[2]) { return retry([&] { return current().futimens(fd, times); }); }
// Has its own loop because opendir reports failure as a null pointer, which the -1 test in retry
// does not cover.
DIR* opendir(const char* path)
{
    for (;;) {
        DIR* dir = current().opendir(path);
        if (dir == nullptr && errno == EINTR) continue;
        return dir;
    }
}
// From here to raise the calls are made once, without retry. For readdir a null result may mean
// the end or an error, so the caller must clear errno first to tell which.
struct dirent* readdir(DIR* dir) { return current().readdir(dir); }
int closedir(DIR* dir) { return current().closedir(dir); }
int pipe2(int fds[2], int flags) { return current().pipe2(fds, flags); }
int sigaction(int signal, const struct sigaction* action, struct sigaction* old)
{
    return current().sigaction(signal, action, old);
}
int raise(int signal) { return current().raise(signal); }
// On EINTR both steps run again from the ACLs.
int copyExtendedAttributes(int fromFd, int toFd) { return retry([&] { return current().copyExtendedAttributes(fromFd, toFd); }); }

// Writes all count bytes or returns false with errno set; on failure a first part may already be
// in the file. A short write just continues: of 10 bytes, a write of 4 moves p on by 4 and leaves
// 6 for the next round. A count of 0 succeeds without any call.
bool writeAll(int fd, const void* buffer, size_t count)
{
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t n = write(fd, p, count);
        if (n < 0) return false;
        // A write that takes nothing sets no errno and could repeat forever, so it is turned into
        // a failure with an error the caller can report.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Reads until count bytes are in or the file ends, so a result below count means the end was
// reached: asked for 10, reads of 4, 3 and 0 give 7. An error gives -1 even after some bytes
// arrived, and the descriptor's position has then already moved past them.
ssize_t readFull(int fd, void* buffer, size_t count)
{
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(fd, p + done, count - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace vrx::os
