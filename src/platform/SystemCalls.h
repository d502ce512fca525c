#pragma once
// The one seam through which every system call of the program goes. Tests install their own
// SystemCalls (see ScopedSystemCalls) to make a call fail with ENOSPC, EACCES or EINTR.
// The virtual methods are the raw calls (they may fail with EINTR); the free functions in
// namespace vrx::os retry EINTR, in this one place, and are what the rest of the code calls.

#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace vrx::os {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual ssize_t read(int fd, void* buffer, size_t count);
    virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
    virtual ssize_t write(int fd, const void* buffer, size_t count);
    virtual off_t lseek(int fd, off_t offset, int whence);
    virtual int fcntl(int fd, int command, int argument);
    virtual int flock(int fd, int operation);
    virtual int fsync(int fd);
    virtual int fdatasync(int fd);
    virtual int syncfs(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual ssize_t copyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t count);

    virtual int stat(const char* path, struct stat* out);
    virtual int lstat(const char* path, struct stat* out);
    virtual int fstat(int fd, struct stat* out);
    // statx for the birth time; returns -1/ENOSYS where the kernel lacks it.
    virtual int statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* out);
    virtual int statvfs(const char* path, struct statvfs* out);

    virtual int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags);
    virtual int link(const char* oldPath, const char* newPath);
    virtual int symlink(const char* target, const char* linkPath);
    virtual ssize_t readlink(const char* path, char* buffer, size_t size);
    virtual int unlink(const char* path);
    virtual int mkdir(const char* path, mode_t mode);
    virtual int rmdir(const char* path);

    virtual int chmod(const char* path, mode_t mode);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int lchown(const char* path, uid_t owner, gid_t group);
    virtual int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags);
    virtual int futimens(int fd, const struct timespec times[2]);

    virtual DIR* opendir(const char* path);
    virtual struct dirent* readdir(DIR* dir);   // errno tells an error from the end
    virtual int closedir(DIR* dir);

    // Extended attributes and ACLs of an open file copied to another; 0 or -1 with errno.
    virtual int copyExtendedAttributes(int fromFd, int toFd);

    virtual int pipe2(int fds[2], int flags);
    virtual int sigaction(int signal, const struct sigaction* action, struct sigaction* old);
    virtual int raise(int signal);
};

// The implementation in force (the real one unless a test installed another).
SystemCalls& current();

// Installs a replacement for its lifetime; nests.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls& replacement);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

private:
    SystemCalls* previous_;
};

// EINTR-retrying wrappers. Each returns what the call returns; errno is kept on failure.
int open(const char* path, int flags, mode_t mode = 0);
int close(int fd);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t write(int fd, const void* buffer, size_t count);
off_t lseek(int fd, off_t offset, int whence);
int fcntl(int fd, int command, int argument = 0);
int flock(int fd, int operation);
int fsync(int fd);
int fdatasync(int fd);
int syncfs(int fd);
int ftruncate(int fd, off_t length);
ssize_t copyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t count);
int stat(const char* path, struct stat* out);
int lstat(const char* path, struct stat* out);
int fstat(int fd, struct stat* out);
int statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* out);
int statvfs(const char* path, struct statvfs* out);
int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags);
int link(const char* oldPath, const char* newPath);
int symlink(const char* target, const char* linkPath);
ssize_t readlink(const char* path, char* buffer, size_t size);
int unlink(const char* path);
int mkdir(const char* path, mode_t mode);
int rmdir(const char* path);
int chmod(const char* path, mode_t mode);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int lchown(const char* path, uid_t owner, gid_t group);
int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags);
int futimens(int fd, const struct timespec times[2]);
DIR* opendir(const char* path);
struct dirent* readdir(DIR* dir);
int closedir(DIR* dir);
int copyExtendedAttributes(int fromFd, int toFd);
int pipe2(int fds[2], int flags);
int sigaction(int signal, const struct sigaction* action, struct sigaction* old);
int raise(int signal);

// Writes all of buffer (short writes continued); false with errno on failure.
bool writeAll(int fd, const void* buffer, size_t count);
// Reads until count bytes or end of file; returns bytes read or -1.
ssize_t readFull(int fd, void* buffer, size_t count);

}  // namespace vrx::os
