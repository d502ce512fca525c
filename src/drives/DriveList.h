#pragma once
// The drives the panels can show: the browsable mounted file systems, then the Basket
// pseudo-drive "*". A drive is named by its mount point where the first platform had a letter.

#include "drives/MountTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrx::drives {

enum DriveType : std::int32_t {
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

inline constexpr const char* kBasketLetter = "*";

// Flags of BuildDriveList: 2 adds the Basket, 4 leaves out CD-ROM drives. (1, the network
// item, has no counterpart on Linux and is ignored.)
inline constexpr unsigned kWithNetwork = 1;
inline constexpr unsigned kWithBasket = 2;
inline constexpr unsigned kWithoutCdRom = 4;

struct TDriveItem {
    std::string letter;          // the mount point, or "*" for the Basket
    std::int32_t driveType = kDriveFixed;
    std::string label;
    bool realDrive = false;
    std::string fsType;
    std::string device;
};

// Where the system describes its mounts; tests point these at sample trees.
struct SystemFolders {
    std::string mountInfo = "/proc/self/mountinfo";
    std::string sysClassBlock = "/sys/class/block";
    std::string diskByLabel = "/dev/disk/by-label";
    std::string home;            // empty: the user's home folder
};

struct DriveTexts {
    std::string basket = "BASKET";        // text 31
    std::string cdRom = "CD-ROM";         // text 32
    std::string removable = "REMOVABLE";  // text 33
};

class DriveList {
public:
    void build(unsigned flags, const SystemFolders& system = {}, const DriveTexts& texts = {});
    // Rebuilds when the mounted drives changed; true when it did.
    bool refresh(unsigned flags, const SystemFolders& system = {}, const DriveTexts& texts = {});

    const std::vector<TDriveItem>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    const TDriveItem& operator[](size_t i) const { return items_[i]; }

    // The drive of the home folder; the first fixed drive that answers; else the first item.
    size_t defaultDrive() const;
    // The drive that holds path ("*" finds the Basket); the default drive when none does.
    size_t driveIndexOf(const std::string& path) const;

private:
    std::vector<TDriveItem> items_;
    std::string homeMount_;
};

std::int32_t driveTypeOf(const MountEntry& mount, const SystemFolders& system);
std::string labelOf(const MountEntry& mount, const SystemFolders& system);
// A drive is ready when its file system answers (statvfs).
bool isDriveReady(const TDriveItem& item);
struct DriveSpace {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};
std::optional<DriveSpace> driveSpace(const std::string& path);

}  // namespace vrx::drives
