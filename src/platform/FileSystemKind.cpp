/*
 * Reads a file system's type number through statfs, repeating calls interrupted by a signal, and
 * tells whether that type ignores letter case in names.
 */
#include "platform/FileSystemKind.h"

#include <sys/vfs.h>

#include <cerrno>

namespace vrx::os {

long fileSystemType(const std::string& path)
{
    struct statfs info {};
    int result = 0;
    do {
        result = ::statfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? static_cast<long>(info.f_type) : -1;
}

bool isCaseInsensitiveType(long fileSystemType)
{
    // The -1 of a failed query equals neither constant.
    return fileSystemType == kMsdosFileSystem || fileSystemType == kExfatFileSystem;
}

bool namesIgnoreCase(const std::string& path) { return isCaseInsensitiveType(fileSystemType(path)); }

}  // namespace vrx::os
