#pragma once
// Reading folders into a panel state and moving between folders.

#include "panels/DriveSource.h"
#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::panels {

// Filter flags of ReadNode/ReadDirectory.
inline constexpr std::uint32_t kListAllFolders = 0x1;   // folders pass whatever the mask says
inline constexpr std::uint32_t kListFilesOnly = 0x2;

// One item found in a folder, as EntryPasses sees it.
struct FoundItem {
    std::string_view name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    os::FileTime writeTime = 0;
};

// Node 1 becomes the folder at path (absolute; a trailing "/" is dropped). Fails, changing
// nothing, when the path is not an absolute path of an existing folder.
bool SetPath(TstateOfBrowser& state, std::string_view path, const DriveSource& drives = ProgramDrives());
// Node 1 becomes the root of a drive-list item; fails, changing nothing, when it is not ready.
bool SetDriveRoot(TstateOfBrowser& state, int driveIndex, const DriveSource& drives = ProgramDrives());

// Lists a node's folder after the entries already in the state.
bool ReadNode(TstateOfBrowser& state, int node, std::uint32_t filterFlags, std::uint32_t options);
// The same; names of sub-folders that are neither hidden nor system (or all with the show
// hidden option) go to subFolders when it is given, whether or not they pass the filter.
// Takes the state's guard for each growth and each stored entry.
bool ReadDirectory(TstateOfBrowser& state, int node, std::uint32_t filterFlags, std::uint32_t options,
                   std::vector<std::string>* subFolders = nullptr);
bool EntryPasses(std::uint32_t filterFlags, const TEntryFilter& filter, const TPartFilterList& masks,
                 const FoundItem& item, std::uint32_t options);

// Builds in fresh the listing of the sub-folder shown at position of old's node; the caller
// swaps fresh in on success. On failure fresh is freed and old is untouched.
bool EnterChild(const TstateOfBrowser& old, int node, int position, TstateOfBrowser& fresh, std::uint32_t options);
// Node 1 becomes its parent; returns the name of the folder left (empty at depth 0, where
// nothing changes). The caller re-reads node 1.
std::string GoUp(TstateOfBrowser& state);
// Empties the entries, reads node 1 and sorts it: the panel's refresh after SetPath or GoUp.
bool RereadNode1(TstateOfBrowser& state, std::uint32_t options);
// The grid row of a folder after going up: binary search over the display order with every
// file greater than the name; rows count the parent row when it is shown.
int RowOfFolder(const TstateOfBrowser& state, int node, std::string_view folderName, bool parentRowShown);

// Carries choices, icons, status marks and computed folder sizes of entries of the same name
// from old's node to fresh's node, then sorts fresh's node by its sort kind.
void MergeState(TstateOfBrowser& old, TstateOfBrowser& fresh, int oldNode, int newNode);

// A node's folder path as shown. Paths are shown as stored: on a file system that tells
// letters' case apart, changing it would show a folder that does not exist.
std::string NodePath(const TstateOfBrowser& state, int node);
// The folder of an entry (through the saved nodes when the state is flattened).
std::string EntryFolder(const TstateOfBrowser& state, const TFileEntry& entry);
std::string EntryPath(const TstateOfBrowser& state, const TFileEntry& entry);

// Rebuilds the text pool with the live paths and names only.
void CompactTexts(TstateOfBrowser& state);

}  // namespace vrx::panels
