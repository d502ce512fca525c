/*
 * Reads one folder for the search and stores the entries that pass. ListFinderFolder fills a plain
 * list without touching the result set, so searchAhead can run it ahead of the commits;
 * StoreListedItem adds one item to a node under the write lock. ReadFinderFolder joins the two for
 * the search that goes folder by folder.
 */
#include "finder/FinderListing.h"

#include "finder/NameMasks.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "platform/FolderStream.h"
#include "platform/SystemCalls.h"

#include <cerrno>

namespace vrx::finder {

namespace {

constexpr unsigned kStatMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;

// Size, times and type of an item, a link described by its target (a dangling link by itself).
bool statItem(int dirFd, const char* name, bool followLinks, struct statx& out)
{
    const int flags = AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    if (os::statx(dirFd, name, flags, kStatMask, &out) == 0) return true;
    // Following a dangling link fails, so the link itself is described instead.
    return followLinks && os::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, kStatMask, &out) == 0;
}

bool isSpecialType(unsigned char type)
{
    return type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK;
}

}  // namespace

bool ListFinderFolder(const std::string& path, const panels::TstateOfBrowser& state, const NameMasks& masks,
                      std::uint32_t filterFlags, std::uint32_t options, std::vector<ListedItem>& items,
                      std::vector<std::string>* subFolders)
{
    const os::OpenFolder folder(path);
    if (folder.get() == nullptr) return false;
    const int dirFd = dirfd(folder.get());
    const bool showHidden = (options & panels::kOptionShowHidden) != 0;
    const bool masksApply = (filterFlags & panels::kListAllFolders) == 0 && !masks.empty();
    const bool filesOnly = (filterFlags & panels::kListFilesOnly) != 0;

    int readError = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        const struct dirent* found = os::readdir(folder.get());
        if (found == nullptr) {
            readError = errno;
            break;
        }
        const char* name = found->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        const std::string_view nameView(name);
        unsigned char type = found->d_type;
        // Hidden names and special files are neither listed nor entered without the option.
        if (!showHidden && (name[0] == '.' || isSpecialType(type))) continue;
        struct statx sx {};
        bool known = false;
        if (type == DT_UNKNOWN) {
            if (!statItem(dirFd, name, false, sx)) continue;
            // DT_FIFO stands for every remaining type, sockets and devices included, which is
            // enough for isSpecialType.
            type = S_ISLNK(sx.stx_mode) ? DT_LNK : S_ISDIR(sx.stx_mode) ? DT_DIR : S_ISREG(sx.stx_mode) ? DT_REG : DT_FIFO;
            // A link was described by itself here, so it needs the second stat below, which
            // follows it.
            known = type != DT_LNK;
            if (!showHidden && isSpecialType(type)) continue;
        }
        // Comes before the masks: with *.txt a folder named src is not listed but is still
        // searched. A link to a folder has type DT_LNK and is not entered.
        if (type == DT_DIR && subFolders != nullptr) subFolders->emplace_back(nameView);
        // What the name alone decides, before any stat.
        if (filesOnly && type == DT_DIR) continue;
        if (masksApply && !masks.matches(nameView)) continue;
        if (!known && !statItem(dirFd, name, true, sx)) continue;   // gone since listed

        struct stat st {};
        // Only the mode is filled in for attributesFromStat; size and time are taken from sx
        // directly.
        st.st_mode = sx.stx_mode;
        panels::FoundItem item;
        item.name = nameView;
        item.attributes = os::attributesFromStat(st, nameView);
        item.size = S_ISDIR(sx.stx_mode) ? 0 : sx.stx_size;
        item.writeTime = os::toFileTime(static_cast<std::int64_t>(sx.stx_mtime.tv_sec), sx.stx_mtime.tv_nsec);
        if (!panels::EntryPasses(filterFlags, state.Filter, state.MaskList, item, options)) continue;
        items.push_back({std::string(nameView), item.attributes, item.size, item.writeTime, type == DT_LNK});
    }
    errno = readError;
    // After a read error the items found so far stay in the list, though the result is false.
    return readError == 0;
}

void StoreListedItem(panels::TstateOfBrowser& state, int node, const ListedItem& item)
{
    const bool isFolder = (item.attributes & os::kAttrDirectory) != 0;
    const panels::WriteGuard guard = panels::LockForWriting(state);
    // May move the table, so the reference to the new entry is taken afterwards.
    if (state.EntryCount >= state.EntryCapacity) panels::GrowEntries(state, panels::kEntryStepReading);
    panels::TFileEntry& e = state.entry(state.EntryCount);
    e = panels::TFileEntry{};
    e.Size = item.size;
    e.WriteTime = item.writeTime;
    e.Attributes = item.attributes;
    e.Node = node;
    e.StateFlags = item.link ? panels::kEntryLink : 0;
    e.NameOffset = state.Texts->Add(item.name);
    e.NameLength = static_cast<std::int32_t>(item.name.size());
    e.ExtOffset = panels::ExtensionOffset(item.name, e.NameOffset, isFolder);
    // The total and the node's own count must rise together; the total is also the index of the
    // next free entry.
    ++state.EntryCount;
    ++state.node(node).EntryCount;
}

bool ReadFinderFolder(panels::TstateOfBrowser& state, int node, const NameMasks& masks, std::uint32_t filterFlags,
                      std::uint32_t options, std::vector<std::string>* subFolders)
{
    std::vector<ListedItem> items;
    const bool listed =
        ListFinderFolder(std::string(state.PathOf(state.node(node))), state, masks, filterFlags, options, items, subFolders);
    // Also done when the listing failed halfway, so the readable part of a folder still reaches
    // the results while the caller counts the folder as unreadable.
    for (const ListedItem& item : items) StoreListedItem(state, node, item);
    return listed;
}

}  // namespace vrx::finder
