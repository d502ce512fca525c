/*
 * Turns the system's mount table into the list of drives, and finds drives in it by path. build()
 * reads the table, notes the mount that holds the home folder, keeps the browsable mounts and
 * gives each a type and a label. refresh() builds a second list and takes it over only when it
 * differs. defaultDrive() and driveIndexOf() return indexes into the list as the last build or
 * refresh left it.
 */
#include "drives/DriveList.h"

#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/ProgramFolders.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace vrx::drives {

namespace {

// Reads until read() returns nothing more instead of asking for a size, which files under /proc do
// not report usefully. A file that cannot be opened gives an empty string.
std::string readSmallFile(const std::string& path)
{
    os::FileHandle fd = os::openForReading(path);
    if (!fd) return {};
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = os::read(fd.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// /dev/sdb1 -> "sdb1"; /dev/mapper/x -> "x" (followed through the link to dm-N).
std::string blockName(const std::string& device)
{
    return std::string(os::baseName(os::resolveLinks(device)));
}

bool isRemovableDevice(const std::string& device, const SystemFolders& system)
{
    // Sources such as "tmpfs" or a network share name no block device, so there is no flag to look
    // up.
    if (device.rfind("/dev/", 0) != 0) return false;
    const std::string name = blockName(device);
    std::string entry = os::joinPath(system.sysClassBlock, name);
    // A partition's removable flag lives on its disk, the parent folder of the partition.
    if (os::pathExists(os::joinPath(entry, "partition"))) {
        // The entry is a link, so it must be resolved before taking the parent: for sdb1 that
        // leads to the folder of sdb, while the parent of the unresolved path would be the class
        // folder itself.
        const std::string resolved = os::resolveLinks(entry);
        entry = os::parentFolder(resolved);
    }
    const std::string flag = readSmallFile(os::joinPath(entry, "removable"));
    // The file holds a digit and a line end, so only the first character counts. A missing file
    // means not removable.
    return !flag.empty() && flag.front() == '1';
}

}  // namespace

// The order decides: a disc mounted under /media is still a CD-ROM, and a network share there is
// still remote. The mount point comes last and catches devices whose removable flag is not 1.
std::int32_t driveTypeOf(const MountEntry& mount, const SystemFolders& system)
{
    if (mount.fsType == "iso9660" || mount.fsType == "udf") return kDriveCdRom;
    if (isNetworkFileSystem(mount.fsType)) return kDriveRemote;
    if (mount.fsType == "tmpfs" || mount.fsType == "ramfs") return kDriveRamDisk;
    if (isRemovableDevice(mount.source, system)) return kDriveRemovable;
    const std::string& point = mount.mountPoint;
    if (point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0) return kDriveRemovable;
    return kDriveFixed;
}

std::string labelOf(const MountEntry& mount, const SystemFolders& system)
{
    // Each link in the folder is named after a label and leads to a device, so the label is found
    // by comparing targets. Without a match the mount folder's name serves: /mnt/data gives
    // "data".
    if (mount.source.rfind("/dev/", 0) == 0) {
        const std::string device = blockName(mount.source);
        os::FolderReader labels(system.diskByLabel);
        while (auto entry = labels.next()) {
            const std::string link = os::joinPath(system.diskByLabel, entry->name);
            if (os::baseName(os::resolveLinks(link)) == device) return unescapeMountField(entry->name);
        }
    }
    if (mount.mountPoint == "/") return "/";
    return std::string(os::baseName(mount.mountPoint));
}

bool isDriveReady(const TDriveItem& item)
{
    if (!item.realDrive) return true;
    struct statvfs st {};
    return os::statvfs(item.letter.c_str(), &st) == 0;
}

std::optional<DriveSpace> driveSpace(const std::string& path)
{
    struct statvfs st {};
    if (os::statvfs(path.c_str(), &st) != 0) return std::nullopt;
    // Sizes are counted in f_frsize units: 1000 blocks of 4096 give 4096000 bytes. The casts make
    // the product 64 bits wide. f_bavail leaves out the blocks reserved for root.
    return DriveSpace{static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize,
                      static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize};
}

void DriveList::build(unsigned flags, const SystemFolders& system, const DriveTexts& texts)
{
    items_.clear();
    const std::vector<MountEntry> mounts = parseMountInfo(readSmallFile(system.mountInfo));
    const std::string home = system.home.empty() ? os::homeFolder() : system.home;
    const MountEntry* homeMount = mountHolding(mounts, home);
    // Must be set before the loop, which passes it to isBrowsable. It is a copy because homeMount
    // points into the local mounts.
    homeMount_ = homeMount != nullptr ? homeMount->mountPoint : "/";
    for (const MountEntry& mount : mounts) {
        if (!isBrowsable(mount, homeMount_)) continue;
        TDriveItem item;
        item.letter = mount.mountPoint;
        item.driveType = driveTypeOf(mount, system);
        if (item.driveType == kDriveCdRom && (flags & kWithoutCdRom) != 0) continue;
        item.fsType = mount.fsType;
        item.device = mount.source;
        item.realDrive = true;
        switch (item.driveType) {
        case kDriveRemovable: item.label = texts.removable; break;
        case kDriveCdRom: item.label = texts.cdRom; break;
        default: item.label = labelOf(mount, system); break;
        }
        items_.push_back(std::move(item));
    }
    // A chroot may list no mount for "/"; the root still is a drive.
    if (std::none_of(items_.begin(), items_.end(), [](const TDriveItem& i) { return i.letter == "/"; })) {
        TDriveItem root;
        root.letter = "/";
        root.label = "/";
        root.realDrive = true;
        // At the front, so that index 0, the last resort of defaultDrive(), is the root.
        items_.insert(items_.begin(), std::move(root));
    }
    if ((flags & kWithBasket) != 0) {
        TDriveItem basket;
        basket.letter = kBasketLetter;
        basket.driveType = kDriveRemote;
        basket.label = texts.basket;
        items_.push_back(std::move(basket));
    }
}

bool DriveList::refresh(unsigned flags, const SystemFolders& system, const DriveTexts& texts)
{
    DriveList fresh;
    fresh.build(flags, system, texts);
    // The sizes must be compared first: std::equal takes its length from items_ and would run past
    // the end of a shorter fresh list. Order matters too.
    const bool same = fresh.items_.size() == items_.size() &&
                      std::equal(items_.begin(), items_.end(), fresh.items_.begin(),
                                 [](const TDriveItem& a, const TDriveItem& b) {
                                     return a.letter == b.letter && a.device == b.device && a.label == b.label;
                                 });
    if (same) return false;
    *this = std::move(fresh);
    // Indexes taken before this may now mean another drive.
    return true;
}

size_t DriveList::defaultDrive() const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].letter == homeMount_ && items_[i].realDrive) return i;
    // The type is tested before readiness, so network and removable drives are not queried here.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].driveType == kDriveFixed && isDriveReady(items_[i])) return i;
    return 0;
}

size_t DriveList::driveIndexOf(const std::string& path) const
{
    size_t best = items_.size();
    size_t bestLength = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string& point = items_[i].letter;
        // An exact match also finds entries that are no real drive, which the next line leaves out
        // of the prefix search.
        if (path == point) return i;
        if (!items_[i].realDrive) continue;
        // The added "/" keeps /mnt/data from claiming /mnt/data2/x. The root needs its own test,
        // as it would otherwise look for "//".
        const bool inside = point == "/" ? !path.empty() && path.front() == '/'
                                         : path.rfind(point + "/", 0) == 0;
        // The longest mount point wins: for /home/u/x, "/home" beats "/". At equal length the
        // later entry wins.
        if (inside && point.size() >= bestLength) {
            best = i;
            bestLength = point.size();
        }
    }
    return best < items_.size() ? best : defaultDrive();
}

}  // namespace vrx::drives
