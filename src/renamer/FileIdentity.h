#pragma once
// Which file a name stands for: device and inode, plus the birth time where the file system
// keeps one, since a freed inode number is soon given to a new file.

#include "platform/FileInfo.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vrx {

struct TFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t birth = 0;   // nanoseconds since 1970, 0 when unknown

    // Same file; an unknown birth time on either side is not held against it.
    bool sameAs(const TFileIdentity& other) const
    {
        return device == other.device && inode == other.inode &&
               (birth == 0 || other.birth == 0 || birth == other.birth);
    }
};

// The identity of the name itself (a symbolic link is not followed); false with errno set.
// The same one call gives the type and permission bits and the last-write time when asked.
bool ReadFileIdentity(const std::string& path, TFileIdentity& out, mode_t* mode = nullptr,
                      os::FileTime* writeTime = nullptr);

}  // namespace vrx
