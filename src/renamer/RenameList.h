#pragma once
// The rename list: a copy of the chosen file-system entries, in the order the files are to be
// numbered (the source panel's sort order in the program, the order of the arguments in vrx).
// Each entry remembers which entry of its source it came from, so results can be applied there.

#include "core/ChosenFile.h"
#include "renamer/FileIdentity.h"
#include "platform/FileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

struct TRenameEntry {
    std::string folder;           // real folder path, no trailing "/" (except "/")
    std::string name;             // bare name
    os::FileTime writeTime = 0;   // last-write time (UTC)
    std::uint32_t attributes = 0;
    std::int32_t sourceIndex = 0; // 1-based number of the entry in its source
    TFileIdentity identity;       // which file the name stood for when the entry was made
    bool identityKnown = false;

    std::string path() const { return os::joinPath(folder, name); }
    bool isFolder() const { return (attributes & os::kAttrDirectory) != 0; }
};

using TRenameList = std::vector<TRenameEntry>;

// Appends to target every chosen file of the walk, from its first chosen file on; each keeps
// its 1-based position in the walk as its source index. Times and attributes are read from
// disk; a chosen file that is gone is still copied (its rename then fails and reports it).
// Returns whether anything was chosen.
bool CopyChosen(TRenameList& target, ChosenFileSource& source);

// One entry for a path as given (absolute, or relative to currentFolder, which is looked up when
// empty). Fails (false, errno set) when the path does not exist; a symbolic link is the link
// itself (with the time and attributes of what it points to, as a panel lists it).
bool MakeRenameEntry(const std::string& path, TRenameEntry& out, const std::string& currentFolder = {});
// Fills time, attributes and identity of an entry whose folder and name are set; false when
// the file cannot be read.
bool ReadEntryDetails(TRenameEntry& entry);

// Offset in a name where its extension starts: just after the last "." when that dot is not
// the first character and the entry is not a folder, else the length of the name.
std::size_t ExtensionStart(const std::string& name, bool isFolder);

}  // namespace vrx
