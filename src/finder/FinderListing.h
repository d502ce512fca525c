#pragma once
// Lists one folder for the Finder. It keeps what the panel model's ReadDirectory keeps (every
// item that passes EntryPasses), but it tests a name against the masks before it asks the
// file system for the item's size and times, so a name search does not pay one stat per
// entry; and it leaves links to folders out of the sub-folder list, so the walk never follows
// them.

#include "finder/NameMasks.h"
#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

struct ListedItem {
    std::string name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    os::FileTime writeTime = 0;
    bool link = false;
};

// The passing items of a folder, in the order the file system lists them; the names of
// sub-folders to search (not hidden unless the option 0x80 is set, never links) go to
// subFolders when given. False with errno set when the folder cannot be listed (or not to its
// end: what was listed stays in items).
bool ListFinderFolder(const std::string& path, const panels::TstateOfBrowser& state, const NameMasks& masks,
                      std::uint32_t filterFlags, std::uint32_t options, std::vector<ListedItem>& items,
                      std::vector<std::string>* subFolders);

// Appends one listed item to a node (taking the state's guard for the growth and the store).
void StoreListedItem(panels::TstateOfBrowser& state, int node, const ListedItem& item);

// Both: the node's folder listed straight into the node.
bool ReadFinderFolder(panels::TstateOfBrowser& state, int node, const NameMasks& masks, std::uint32_t filterFlags,
                      std::uint32_t options, std::vector<std::string>* subFolders);

}  // namespace vrx::finder
