#pragma once
// Lists one folder into the result set for the Finder. It stores what the panel model's
// ReadDirectory stores (every item that passes EntryPasses), but it tests a name against the
// masks before it asks the file system for the item's size and times, so a name search does
// not pay one stat per entry; and it leaves links to folders out of the sub-folder list, so
// the walk never follows them.

#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

// Appends the passing items of the node's folder to the node (the state's guard is taken for
// each growth and each stored entry); the names of sub-folders to search (not hidden unless
// the option 0x80 is set, never links) go to subFolders when given. False when the folder
// cannot be listed.
bool ReadFinderFolder(panels::TstateOfBrowser& state, int node, std::uint32_t filterFlags, std::uint32_t options,
                      std::vector<std::string>* subFolders);

}  // namespace vrx::finder
