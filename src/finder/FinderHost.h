#pragma once
// What the search worker asks of its window: the row count and the status text, delivered on
// the window's own thread (the GUI runs these as blocking queued calls; the CLI and the tests
// implement them directly). The folder or file being examined is not pushed: the window polls
// TFinder::CurrentPath() for its status bar.

#include "core/ChosenFile.h"
#include "panels/PanelState.h"

#include <string>

namespace vrx::finder {

class FinderHost {
public:
    virtual ~FinderHost() = default;
    // The result set grew by a committed folder (outside duplicates mode), or the search has
    // ended. entries and nodes let a window that shows one header row per folder count those
    // rows too (in duplicates mode nodes is 0: the set is flattened); a window whose final
    // count is 0 shows 3 rows.
    virtual void rowCountChanged(int entries, int nodes) = 0;
    // The final status line: the number of results followed by text 107.
    virtual void statusTextChanged(const std::string& text) = 0;
    // A folder's results were committed; called while the result lock is held, so an
    // implementation may read the node (vrx prints it) but must not wait for the window.
    virtual void nodeCommitted(const panels::TstateOfBrowser& /*results*/, int /*node*/) {}
    // The last call of a run, after Finished() has turned true: the window's end-of-search
    // (the thread may still be winding down: join it with WaitFor()).
    virtual void searchEnded() {}
    // A folder of the search could not be read (error is its errno): what it holds is not in
    // the results. The status line ends by counting these.
    virtual void folderUnreadable(const std::string& /*path*/, int /*error*/) {}
};

// The user's chosen entries, for a search of the chosen entries only: the panel walk of the
// source state (begin, next in plain mode, report, rewind, end), seen from the worker.
class FinderChosenWalk {
public:
    virtual ~FinderChosenWalk() = default;
    virtual bool begin() = 0;                        // check flags 1; false: nothing is searched
    virtual bool next(TChosenFile& out) = 0;
    virtual void report(const TFileResult& result) = 0;
    virtual void rewind() = 0;
    virtual void end() = 0;
    // Copies the entry last returned to the end of node of results (AddCopiedEntry).
    virtual void copyCurrentEntry(panels::TstateOfBrowser& results, int node, bool keepSorted) = 0;
};

}  // namespace vrx::finder
