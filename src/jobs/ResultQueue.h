#pragma once
// The outcomes of a worker's files on their way to its host. A host that takes results late
// lets changed files wait, their new content complete but not yet flushed, until a group of
// them is flushed at once and put in place in order; each outcome is reported only then, in
// the order the files were handed out, so "successful" is never claimed before the rename. A
// host that cannot take them late gets every outcome at once, as it always did.

#include "engines/BaseReplacer.h"
#include "jobs/ReplacerHost.h"
#include "platform/FlushGroup.h"

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vrx::jobs {

struct TQueuedOutcome {
    std::string Path;
    TFileReport Report;     // SizeAfter is taken when it is reported
    bool Skipped = false;   // a handed-out entry that gets no result (a folder)
};

class TResultQueue {
public:
    // panelReport: the panel's flags for an outcome; reported: called after each one reached
    // the host.
    TResultQueue(TReplacerHost& host, std::function<TFileResult(int status, std::int64_t sizeAfter)> panelReport,
                 std::function<void(const TQueuedOutcome&)> reported, os::TFlushLimits limits = {});
    ~TResultQueue();   // call Flush() first: what still waits then is given up, unreported
    TResultQueue(const TResultQueue&) = delete;
    TResultQueue& operator=(const TResultQueue&) = delete;

    // Whether engines should leave changed files waiting (the host takes results late).
    bool Grouping() const { return grouping_; }
    // Before a file is worked on: a file that still waits is put in place first, so working on
    // it again (under another name, or listed twice) starts from its new content.
    void Before(const std::string& path);
    // One file's outcome, with the rewrite its engine left waiting (or none).
    void Add(TQueuedOutcome outcome, std::unique_ptr<engines::TPendingRewrite> pending);
    // Flushes the waiting files, puts them in place and reports every outcome queued.
    void Flush();

private:
    struct Entry {
        TQueuedOutcome outcome;
        std::unique_ptr<engines::TPendingRewrite> pending;
        dev_t device = 0;
        ino_t inode = 0;
    };
    void report(const TQueuedOutcome& outcome);
    static void fail(TFileReport& report, const engines::TReason& reason);

    TReplacerHost& host_;
    std::function<TFileResult(int, std::int64_t)> panelReport_;
    std::function<void(const TQueuedOutcome&)> reported_;
    bool grouping_;
    os::TFlushGroup group_;
    std::deque<Entry> waiting_;
};

}  // namespace vrx::jobs
