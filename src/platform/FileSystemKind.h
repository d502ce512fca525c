#pragma once
// What kind of file system holds a path, as far as name handling depends on it: vfat and exfat
// keep the letter case of a name but find it whatever case is asked for, so a name that differs
// only in case names the same file there.

#include <string>

namespace vrx::os {

inline constexpr long kMsdosFileSystem = 0x4d44;        // vfat and msdos
inline constexpr long kExfatFileSystem = 0x2011BAB0;

// statfs f_type of the file system holding path; -1 (errno set) when it cannot be read.
long fileSystemType(const std::string& path);
// True for file systems that compare names without regard to letter case.
bool isCaseInsensitiveType(long fileSystemType);
// fileSystemType and isCaseInsensitiveType together; false when the type cannot be read.
bool namesIgnoreCase(const std::string& path);

}  // namespace vrx::os
