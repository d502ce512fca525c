#pragma once
// The mounted file systems as /proc/self/mountinfo lists them, and which of them a user would
// browse. The folders read are parameters so tests can use sample trees of their own.

#include <string>
#include <string_view>
#include <vector>

namespace vrx::drives {

struct MountEntry {
    std::string mountPoint;
    std::string fsType;
    std::string source;      // the device or remote name
};

// Parses mountinfo text; a later mount on the same point hides the earlier one.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// Undoes the octal escapes (\040 for a blank) of mountinfo and of /dev/disk/by-label names
// (\x20 there).
std::string unescapeMountField(std::string_view field);

bool isPseudoFileSystem(std::string_view fsType);
bool isNetworkFileSystem(std::string_view fsType);

// The mount that holds path (longest mount point that is a prefix at a "/" boundary).
const MountEntry* mountHolding(const std::vector<MountEntry>& mounts, std::string_view path);

// "/", the home folder's file system, removable media under /media, /run/media and /mnt,
// other block devices outside the system folders, and network mounts.
bool isBrowsable(const MountEntry& mount, std::string_view homeMountPoint);

}  // namespace vrx::drives
