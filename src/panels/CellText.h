#pragma once
// The text of one column of one row of a panel.

#include "panels/FastTexts.h"
#include "panels/PanelState.h"

#include <functional>
#include <string>
#include <string_view>

namespace vrx::panels {

// Column kinds.
enum CellKind : int {
    kCellName = 0,          // name without extension; a folder as "[name]"
    kCellExtension = 1,
    kCellSize = 2,
    kCellTime = 3,
    kCellAttributes = 4,
    kCellFullName = 5,      // a folder as "[name]"
    kCellNewName = 6,       // name part of the name the rename mask gives
    kCellFolder = 7,
    kCellNewExtension = 9,
    kCellStoredName = 10,
};

// The new full name of an entry under the current rename mask (folder, name, last-write time).
using RenameNameFn = std::function<std::string(std::string_view folder, std::string_view name, os::FileTime time)>;

struct CellContext {
    std::uint32_t options = 0;         // the general option word (0x8000: upper-case look)
    std::string parentRowText = "[..]";
    std::string folderSizeText = "<DIR>";
    RenameNameFn renameName;           // kinds 6 and 9; empty gives empty texts
    mutable FileTimeWriter times;      // a context belongs to one thread
};

// position 0 is the parent row.
std::string CellText(int kind, int node, int position, const TstateOfBrowser& state, const CellContext& context);
// The same, appended to out (the listing's hot path builds whole lines this way).
void AppendCellText(std::string& out, int kind, int node, int position, const TstateOfBrowser& state,
                    const CellContext& context);
// The text of an entry itself (for flattened or multi-folder walks that hold the entry).
void AppendEntryText(std::string& out, int kind, const TFileEntry& entry, const TstateOfBrowser& state,
                     const CellContext& context);

}  // namespace vrx::panels
