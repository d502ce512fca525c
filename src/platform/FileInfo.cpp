/*
 * Turns POSIX stat records into the program's attribute bits, 100-ns times and sizes, and takes
 * paths apart and joins them. The three lookups share one path: a stat call, then fromStat for the
 * common fields, then addBirthTime to replace the creation time where it can. They differ in
 * whether a symbolic link is followed and in where the name for the hidden bit comes from. Paths
 * are handled as plain text, without asking the file system.
 */
#include "platform/FileInfo.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <ctime>

namespace vrx::os {

FileTime toFileTime(std::int64_t unixSeconds, std::int64_t nanoseconds)
{
    const std::int64_t seconds = unixSeconds + kEpochDifferenceSeconds;
    // Times before 1601 become 0, because FileTime is unsigned and would wrap. Unix time 0 gives
    // 116444736000000000.
    if (seconds < 0) return 0;
    return static_cast<FileTime>(seconds) * 10000000ULL + static_cast<FileTime>(nanoseconds / 100);
}

FileTime toFileTime(const struct timespec& t) { return toFileTime(t.tv_sec, t.tv_nsec); }

struct timespec toTimespec(FileTime t)
{
    struct timespec out {};
    // The cast to signed comes before the subtraction so that times before 1970 come out negative;
    // FileTime 0 gives -11644473600 seconds.
    out.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(t / 10000000ULL) - kEpochDifferenceSeconds);
    out.tv_nsec = static_cast<long>((t % 10000000ULL) * 100);
    return out;
}

FileTime nowFileTime()
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return toFileTime(now);
}

std::uint32_t attributesFromStat(const struct stat& st, std::string_view name)
{
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttrDirectory;
    else if (S_ISREG(st.st_mode))
        attributes |= kAttrArchive;
    else
        attributes |= kAttrSystem;
    // Looks only at the owner's write bit, not at whether the current user can write.
    if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= kAttrHidden;
    return attributes;
}

namespace {

FileInfo fromStat(const struct stat& st, std::string_view name)
{
    FileInfo info;
    info.attributes = attributesFromStat(st, name);
    info.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    info.writeTime = toFileTime(st.st_mtim);
    info.accessTime = toFileTime(st.st_atim);
    // The change time stands in until addBirthTime finds a real birth time.
    info.creationTime = toFileTime(st.st_ctim);
    info.mode = st.st_mode;
    info.owner = st.st_uid;
    info.group = st.st_gid;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.links = st.st_nlink;
    return info;
}

void addBirthTime(FileInfo& info, int dirfd, const char* path, int flags)
{
    struct statx sx {};
    // statx can succeed on a file system that keeps no birth time, so the mask must confirm that
    // the field was filled.
    if (os::statx(dirfd, path, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
        info.creationTime = toFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
        info.hasBirthTime = true;
    }
}

}  // namespace

std::optional<FileInfo> fileInfo(const std::string& path)
{
    struct stat st {};
    // lstat comes first because stat follows links and would not reveal that the name is one.
    if (os::lstat(path.c_str(), &st) != 0) return std::nullopt;
    const bool isLink = S_ISLNK(st.st_mode);
    bool dangling = false;
    if (isLink) {
        struct stat target {};
        if (os::stat(path.c_str(), &target) == 0)
            st = target;
        else
            dangling = true;
    }
    // The name is the link's own, so a link called .x is hidden even when its target is not.
    FileInfo info = fromStat(st, baseName(path));
    info.isLink = isLink;
    info.danglingLink = dangling;
    // A dangling link has no target to query, so the link itself is asked; otherwise the birth
    // time is the target's, like the other fields.
    addBirthTime(info, AT_FDCWD, path.c_str(), dangling ? AT_SYMLINK_NOFOLLOW : 0);
    return info;
}

std::optional<FileInfo> linkInfo(const std::string& path)
{
    struct stat st {};
    if (os::lstat(path.c_str(), &st) != 0) return std::nullopt;
    FileInfo info = fromStat(st, baseName(path));
    info.isLink = S_ISLNK(st.st_mode);
    addBirthTime(info, AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
    return info;
}

std::optional<FileInfo> fileInfo(int fd, std::string_view name)
{
    struct stat st {};
    if (os::fstat(fd, &st) != 0) return std::nullopt;
    FileInfo info = fromStat(st, name);
    // The empty path with AT_EMPTY_PATH makes statx describe fd itself rather than a name below
    // it.
    addBirthTime(info, fd, "", AT_EMPTY_PATH);
    return info;
}

std::string_view baseName(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    // "/a/b/" gives "b", while "/" alone gives an empty name. The result views the caller's text
    // and lives no longer than it.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string parentFolder(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // Without this case "/x" would give an empty string, which stands for a path with no slash.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    // An empty folder counts as the root: "" and "x" give "/x", as do "/" and "x".
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool setFileTimes(const std::string& path, FileTime writeTime, FileTime accessTime)
{
    // utimensat expects the access time first, the reverse of this function's parameters. The flag
    // 0 follows a symbolic link.
    const struct timespec times[2] = {toTimespec(accessTime), toTimespec(writeTime)};
    return os::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace vrx::os
