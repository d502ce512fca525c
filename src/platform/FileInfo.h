#pragma once
// File attributes, times and sizes as the program sees them, mapped from POSIX:
// directory 0x10, read-only 0x01 (owner cannot write), hidden 0x02 (name starts with "."),
// system 0x04 (neither regular file nor directory), archive 0x20 (regular file).
// Times are FileTime: 100-ns units since 1601-01-01 UTC.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrx::os {

using FileTime = std::uint64_t;

inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;

// Seconds between 1601-01-01 and 1970-01-01.
inline constexpr std::int64_t kEpochDifferenceSeconds = 11644473600LL;

FileTime toFileTime(const struct timespec& t);
FileTime toFileTime(std::int64_t unixSeconds, std::int64_t nanoseconds = 0);
struct timespec toTimespec(FileTime t);
FileTime nowFileTime();

struct FileInfo {
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
    FileTime writeTime = 0;
    FileTime accessTime = 0;
    FileTime creationTime = 0;   // birth time where the file system has it, else the change time
    bool hasBirthTime = false;
    bool isLink = false;         // the name is a symbolic link (the rest describes its target)
    bool danglingLink = false;   // a link whose target is missing (then the rest describes the link)
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t links = 0;

    bool isDirectory() const { return (attributes & kAttrDirectory) != 0; }
};

// Attributes from a stat record and the bare file name (for the hidden bit).
std::uint32_t attributesFromStat(const struct stat& st, std::string_view name);

// Information by path: a link is described as what it points to, with isLink set.
// Returns nullopt with errno set when the path cannot be read.
std::optional<FileInfo> fileInfo(const std::string& path);
// Information of the link itself, not followed.
std::optional<FileInfo> linkInfo(const std::string& path);
// Information by open handle; name gives the hidden bit.
std::optional<FileInfo> fileInfo(int fd, std::string_view name);

std::string_view baseName(std::string_view path);
std::string parentFolder(std::string_view path);  // "/" for "/x", "" when there is no "/"
std::string joinPath(std::string_view folder, std::string_view name);

// Sets the modification (and access) time of a path; creation times cannot be set on Linux.
bool setFileTimes(const std::string& path, FileTime writeTime, FileTime accessTime);

}  // namespace vrx::os
