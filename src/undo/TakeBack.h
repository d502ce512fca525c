#pragma once
// Taking back a run from its undo journal: every file the run changed is put back as it was,
// last change first, when it is still exactly as the run left it (same device, inode, size and
// write time); any other file is left alone and reported with the reason. Then the run's
// journal and stored contents go.

#include "undo/UndoJournal.h"

#include <string>
#include <vector>

namespace vrx::undo {

struct TTakeBackResult {
    std::string path;
    bool restored = false;
    std::string reason;   // why not, when not
};

std::vector<TTakeBackResult> TakeBack(const TUndoRun& run);

}  // namespace vrx::undo
