#pragma once
// Measuring the work before a run: files and bytes of every chosen entry.

#include "core/ChosenFile.h"
#include "fileops/FileOperationTypes.h"
#include "fileops/Operations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::fileops {

struct FolderSize {
    std::int64_t files = 0;     // files and links below the folder (folders are not counted)
    std::uint64_t bytes = 0;    // a link counts with no bytes: it is copied as a link
};

// Everything below a folder, without following links to folders; folders that cannot be
// listed add nothing.
FolderSize DirectorySize(const std::string& folder);

struct PrescanResult {
    std::int64_t countToDo = 0;
    std::uint64_t bytesToDo = 0;
    std::vector<EntryMeasure> measures;   // per chosen entry, in walk order
};

// Walks the chosen entries once and rewinds the walk. Folders are measured unless the kind is
// remove from the Basket, whose entries count one each, or measureFolders is false (a move
// within one file system, which counts entries; its folders are measured if they must merge).
PrescanResult PrescanChosen(ChosenFileSource& chosen, OperationKind kind, bool measureFolders = true);

}  // namespace vrx::fileops
