#include "platform/Files.h"

#include "platform/SystemCalls.h"

#include <linux/fs.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace vrx::os {

bool pathExists(const std::string& path)
{
    struct stat st {};
    return os::lstat(path.c_str(), &st) == 0;
}

bool createEmptyFile(const std::string& path)
{
    FileHandle fd(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666));
    return fd.valid() && fd.reset() == 0;
}

FileHandle openExclusiveWrite(const std::string& path, mode_t mode)
{
    return FileHandle(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode));
}

FileHandle openForReading(const std::string& path)
{
    // Opening a named pipe without a writer waits forever, and a device may do anything on
    // open; O_NONBLOCK makes the open itself return at once. Reads are blocking again after it.
    FileHandle fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd) {
        const int flags = os::fcntl(fd.get(), F_GETFL);
        if (flags >= 0) os::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

std::int64_t fileSize64(const std::string& path)
{
    // Only a regular file is opened (to see that it can be read): opening a pipe or a device
    // may wait for its other end or do something to the device.
    struct stat st {};
    if (os::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) return static_cast<std::int64_t>(st.st_size);
    FileHandle fd = openForReading(path);
    if (!fd || os::fstat(fd.get(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

// Target + N, unless that is longer than a name may be: then the name is cut to make room for
// the number, so a file with the longest possible name can still be rewritten.
std::string numberedSibling(const std::string& target, int n)
{
    const std::string number = std::to_string(n);
    const size_t nameLength = baseName(target).size();
    if (nameLength + number.size() <= NAME_MAX) return target + number;
    size_t cut = target.size() - (nameLength + number.size() - NAME_MAX);
    // Never through the middle of a UTF-8 character.
    while (cut > target.size() - nameLength && (static_cast<unsigned char>(target[cut]) & 0xC0) == 0x80) --cut;
    return target.substr(0, cut) + number;
}

TemporarySibling::TemporarySibling(const std::string& target, mode_t mode) : target_(target)
{
    for (int n = 0; n < INT_MAX; ++n) {
        std::string candidate = numberedSibling(target, n);
        if (pathExists(candidate)) continue;
        int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            handle_ = FileHandle(fd);
            path_ = std::move(candidate);
            number_ = n;
            return;
        }
        if (errno != EEXIST) return;
    }
}

TemporarySibling::~TemporarySibling() { discard(); }

void TemporarySibling::discard()
{
    if (done_ || path_.empty()) return;
    handle_.reset();
    unlink(path_.c_str());
    done_ = true;
}

bool TemporarySibling::commit(const std::string* backupPath, const std::function<bool()>& beforeRename, bool flushed)
{
    if (done_ || !handle_.valid()) return false;
    if (!flushed && fsync(handle_.get()) != 0) return false;
    if (handle_.reset() != 0) return false;
    if (backupPath != nullptr) {
        if (link(target_.c_str(), backupPath->c_str()) != 0) {
            const int linkError = errno;
            if (linkError == EEXIST || !copyFileContents(target_, *backupPath)) return false;
        }
    }
    if (beforeRename && !beforeRename()) return false;
    if (!renameReplacing(path_, target_)) return false;
    done_ = true;
    return true;
}

bool backupNameFits(const std::string& base) { return baseName(base).size() + 4 <= NAME_MAX; }

std::string freeBackupName(const std::string& base)
{
    std::string name = base + ".bak";
    if (!pathExists(name)) return name;
    for (int m = 0;; ++m) {
        name = base + ".bak" + std::to_string(m);
        if (!pathExists(name)) return name;
    }
}

bool copyMetadata(int fromFd, int toFd)
{
    struct stat st {};
    if (os::fstat(fromFd, &st) != 0) return false;
    // Owner first: a chown may clear set-id bits, which the chmod then restores.
    if (fchown(toFd, st.st_uid, st.st_gid) != 0) fchown(toFd, static_cast<uid_t>(-1), st.st_gid);
    copyExtendedAttributes(fromFd, toFd);
    return fchmod(toFd, st.st_mode & 07777) == 0;
}

bool unchangedSince(const struct stat& opened, int fd, const std::string& path)
{
    const auto same = [&opened](const struct stat& now) {
        return now.st_dev == opened.st_dev && now.st_ino == opened.st_ino && now.st_size == opened.st_size &&
               now.st_mtim.tv_sec == opened.st_mtim.tv_sec && now.st_mtim.tv_nsec == opened.st_mtim.tv_nsec;
    };
    struct stat byFd {};
    struct stat byName {};
    return os::fstat(fd, &byFd) == 0 && os::stat(path.c_str(), &byName) == 0 && same(byFd) && same(byName);
}

std::string resolveLinks(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (os::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return current;
        std::string target(buffer.data(), static_cast<size_t>(n));
        // A relative target is relative to the folder holding the link; a bare name has no
        // folder part, and joining it to "" would make it absolute.
        if (!target.empty() && target.front() != '/') {
            const std::string folder = parentFolder(current);
            if (!folder.empty()) target = joinPath(folder, target);
        }
        current = std::move(target);
    }
    return current;
}

bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: link refuses an existing name, then drop the old one.
    if (link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        struct stat st {};
        if (os::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
    }
    return unlink(from.c_str()) == 0;
}

bool renameExchange(const std::string& a, const std::string& b)
{
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool renameReplacing(const std::string& from, const std::string& to)
{
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

bool copyFileContents(const std::string& from, const std::string& to)
{
    FileHandle in = openForReading(from);
    if (!in) return false;
    FileHandle out = openExclusiveWrite(to, 0600);
    if (!out) return false;
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in.get(), buffer.data(), buffer.size());
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        if (!writeAll(out.get(), buffer.data(), static_cast<size_t>(n))) { ok = false; break; }
    }
    if (ok) copyMetadata(in.get(), out.get());
    if (ok) ok = fsync(out.get()) == 0;
    if (out.reset() != 0) ok = false;
    if (!ok) unlink(to.c_str());
    return ok;
}

}  // namespace vrx::os
