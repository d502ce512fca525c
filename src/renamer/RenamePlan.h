#pragma once
// The check made before anything moves: every entry's new name from the mask, and the reasons
// why a rename could not go through (empty or invalid names, two files aiming at one name, a
// name that is taken and not freed by the same run). The preview shows it; the run acts on it.

#include "renamer/FileIdentity.h"
#include "renamer/RenameList.h"
#include "renamer/RenameMask.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

enum class TRenameConflict : int {
    None = 0,
    EmptyName,      // the new name (or its last part) is empty
    NameTooLong,    // a part of the new name is longer than 255 bytes
    DotName,        // a part of the new name is "." or ".."
    FileGivenTwice, // the same file is in the list more than once
    SameNewName,    // an earlier entry gets the same new name
    TargetExists,   // the new name is taken by a file that keeps it
};

// Short English text of a conflict ("" for none).
std::string_view ConflictText(TRenameConflict conflict);

// Whether names in a folder compare without regard to letter case; os::namesIgnoreCase unless
// a caller (a test) says otherwise.
using TFolderCaseProbe = std::function<bool(const std::string& folder)>;

inline constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
inline constexpr std::size_t kMaxNameBytes = 255;

struct TPlannedRename {
    std::string displayFolder;   // folder as stored, "/" at the end: the preview and the log show it
    std::string oldPath;         // real path of the file now
    std::string newName;         // the mask's result; a "/" leads into subfolders
    std::string newPath;         // real folder + "/" + newName
    bool unchanged = false;      // new name equals the old one byte for byte
    bool ignoreCase = false;     // the folder's file system ignores letter case
    bool exists = false;         // the file was there when the check ran
    TFileIdentity identity;      // of the file itself (a link is not followed)
    TRenameConflict conflict = TRenameConflict::None;
    std::size_t conflictWith = kNoEntry;   // the entry it collides with, when there is one

    bool willMove() const { return !unchanged && conflict == TRenameConflict::None; }
};

struct TRenamePlan {
    std::vector<TPlannedRename> items;   // one per list entry, same order
    std::size_t conflictCount = 0;
    std::size_t changeCount = 0;         // entries that would move
};

// New names and the conflict check. Entry i is numbered i + 1 (CounterIndex), as in the preview.
TRenamePlan PlanRenames(const TRenameList& list, const TRenamerFileStructure& settings,
                        const TFolderCaseProbe& probe = {});

// Comparison key of a path: itself, or its small-letter form where case is ignored.
std::string PathKey(const std::string& path, bool ignoreCase);

}  // namespace vrx
