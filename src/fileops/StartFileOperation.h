#pragma once
// Starting a run from the chosen entries: check the target, measure the work, hand the worker
// to the Host to run with its progress shown, and tidy up afterwards.

#include "core/ChosenFile.h"
#include "fileops/BasketWorkingCopy.h"
#include "fileops/FileOperationTypes.h"
#include "fileops/OperationHost.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vrx::undo {
class TUndoRecorder;
}

namespace vrx::fileops {

struct FileOperationRequest {
    OperationKind kind = OperationKind::Copy;
    std::string targetText;      // what the user confirmed (copy and move)
    std::string sourceFolder;    // the run's source folder; empty when the source is the Basket
    // GeneralCheckContainer bits: kOptionAskOverwrite, kOptionAskReadOnly, kOptionAskHiddenSystem,
    // kOptionNoFolderConfirmation, kOptionDeleteToTrash, kOptionBasketHiddenFiles.
    std::uint32_t options = kOptionAskOverwrite | kOptionAskReadOnly | kOptionAskHiddenSystem;
    // Overrides of what the options give (the command line's --overwrite).
    std::optional<OverwriteMode> overwriteMode;
    std::uint32_t extraAnswerFlags = 0;
    BasketWorkingCopy* basket = nullptr;   // send to the Basket: the working copy (committed after)
    undo::TUndoRecorder* undo = nullptr;   // moves and deletes to the trash: the run's undo journal
};

struct FileOperationRun {
    bool started = false;
    std::string focusName;       // a rename in place: the new name the source panel's cursor follows
};

// Called between BeginChosenFiles and EndChosenFiles, on the thread that owns the chosen
// entries (the pre-scan walks them here); returns when the run is over.
FileOperationRun StartFileOperation(const FileOperationRequest& request, ChosenFileSource& chosen, OperationHost& host);

// The run's first AnswerFlags and OverwriteMode from the option word.
std::uint32_t initialAnswerFlags(std::uint32_t options);
OverwriteMode initialOverwriteMode(std::uint32_t options);

}  // namespace vrx::fileops
