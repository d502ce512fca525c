#pragma once
// The narrow interface through which the replace worker reaches the rest of the program. The
// program runs each call on its user-interface thread while the worker waits; the command line
// and the tests answer directly on the worker's thread.

#include "core/ChosenFile.h"
#include "engines/Reason.h"

#include <cstdint>
#include <string>

namespace vrx::jobs {

// One file's outcome for the results: result code, engine stage (the E of "failed_E", 0 when
// none), replacements, sizes (-1 for a file that is gone), and why it failed.
struct TFileReport {
    int Status = 0;
    int Extra = 0;
    std::int64_t Count = 0;
    std::int64_t SizeBefore = 0;
    std::int64_t SizeAfter = 0;
    engines::TReason Reason;
    // The encoding a plain file was read in ("bytes", "UTF-8", "UTF-16LE", a code page ...);
    // empty for documents and files that were never read.
    std::string Encoding;
};

class TReplacerHost {
public:
    virtual ~TReplacerHost() = default;
    // The next chosen file; false when none is left (that ends the run).
    virtual bool OnGetNextFile(TChosenFile& item) = 0;
    // The outcome for the file's panel entry (status mark, new size, removal).
    virtual void OnFileStatus(const TFileResult& report) = 0;
    // The outcome for the results.
    virtual void OnFileResult(const TFileReport& report) = 0;
    // The run has ended; finalState is 1 when it was stopped, 2 when it ran to the end.
    virtual void OnRunEnded(int finalState) { (void)finalState; }

    // True when outcomes may come after later files were handed out: one per file (or an
    // OnFileSkipped), in the order the files were handed out. The worker may then flush many
    // changed files at once. Otherwise each outcome comes before the next file is asked for.
    virtual bool TakesResultsLater() const { return false; }
    // A file handed out gets no outcome (a folder the worker passes over).
    virtual void OnFileSkipped() {}
};

}  // namespace vrx::jobs
