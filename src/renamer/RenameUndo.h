#pragma once
// "Undo the last rename": every file still where the last run put it goes back to its old name
// (chains and rings of names in an order that works, as in the run); files that are no longer
// there are reported and left alone. Folders the run created are removed when empty.

#include "renamer/RenameJournal.h"
#include "renamer/RenamePlan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

inline constexpr std::int32_t kUndoNotFound = 4;

struct TUndoLine {
    std::string from;            // where the run put the file
    std::string to;              // its name before the run
    std::int32_t status = 0;     // 2 successful, 1 failed (could not move back), 4 not found
    int error = 0;               // errno of a failed move
};

struct TUndoResult {
    TJournalRead journal = TJournalRead::Missing;   // Ok when there was a run to undo
    std::vector<TUndoLine> lines;                   // in the order the run moved the files
    std::string error;                              // why the journal could not be removed, if so
};

// Undoes the run recorded in the journal and removes the journal, so a second call finds
// nothing to undo.
TUndoResult UndoLastRename(const std::string& journalPath = DefaultJournalPath(), const TFolderCaseProbe& probe = {});

}  // namespace vrx
