/*
 * Outcomes enter through Add, which either reports them on the spot or queues them behind files
 * still waiting for a flush. Flush empties the queue from the front, so the order holds even for
 * outcomes without a rewrite. The queue and the flush group fill side by side: the nth waiting
 * entry with a rewrite is the nth file of the group, and Flush relies on that. Before belongs
 * ahead of each file, Add after it and Flush at the end.
 */
#include "jobs/ResultQueue.h"

#include "engines/ResultCodes.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <sys/stat.h>

#include <cerrno>

namespace vrx::jobs {

TResultQueue::TResultQueue(TReplacerHost& host, std::function<TFileResult(int, std::int64_t)> panelReport,
                           std::function<void(const TQueuedOutcome&)> reported, os::TFlushLimits limits)
    : host_(host), panelReport_(std::move(panelReport)), reported_(std::move(reported)),
      grouping_(host.TakesResultsLater()), group_(limits)
{
}

TResultQueue::~TResultQueue()
{
    // Only reached with files waiting when the run ended by an exception: no host is called
    // now; the waiting files keep their old content and lose their temporary files.
    for (Entry& entry : waiting_)
        if (entry.pending) entry.pending->discard();
}

void TResultQueue::report(const TQueuedOutcome& outcome)
{
    if (outcome.Skipped) {
        host_.OnFileSkipped();
        return;
    }
    // Failed files keep their content, so their size now is still worth showing.
    TFileReport report = outcome.Report;
    // Measured at this point because a file that waited has its new content under its own name
    // only after place.
    report.SizeAfter = report.Status == engines::kResultNotFound ? -1 : os::fileSize64(outcome.Path);
    host_.OnFileStatus(panelReport_(report.Status, report.SizeAfter));
    host_.OnFileResult(report);
    if (reported_) reported_(outcome);
}

void TResultQueue::Before(const std::string& path)
{
    if (group_.due()) Flush();
    if (group_.size() == 0) return;
    struct stat st {};
    if (os::stat(path.c_str(), &st) != 0) return;
    // Device and inode identify the file whatever name it was reached by, so a hard link matches
    // too; an entry without a rewrite has nothing to place and is passed over.
    for (const Entry& entry : waiting_)
        if (entry.pending && entry.device == st.st_dev && entry.inode == st.st_ino) {
            Flush();
            return;
        }
}

void TResultQueue::Add(TQueuedOutcome outcome, std::unique_ptr<engines::TPendingRewrite> pending)
{
    if (pending && !grouping_) {
        // Not asked for, but handle it the safe way: flushed and placed on its own.
        if (!pending->place(false)) fail(outcome.Report, pending->reason());
        pending.reset();
    }
    // An outcome with nothing to flush may go straight out only while no earlier file waits;
    // otherwise it would overtake that file.
    if (!pending && waiting_.empty()) {
        report(outcome);
        return;
    }
    Entry entry;
    entry.outcome = std::move(outcome);
    if (pending) {
        struct stat st {};
        if (os::stat(pending->targetPath().c_str(), &st) == 0) {
            entry.device = st.st_dev;
            entry.inode = st.st_ino;
        }
        group_.add(pending->fd(), pending->size());
        entry.pending = std::move(pending);
    }
    waiting_.push_back(std::move(entry));
    if (group_.due()) Flush();
}

void TResultQueue::Flush()
{
    std::vector<int> errors;
    const std::vector<bool> onDisk = group_.flush(&errors);
    size_t next = 0;
    while (!waiting_.empty()) {
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        if (entry.pending) {
            // Only entries with a rewrite use up an index: for rewrite, plain, rewrite the first
            // gets 0 and the third gets 1.
            const size_t at = next++;
            // A missing flag counts as not flushed, and a missing error number is given as EIO.
            if (at >= onDisk.size() || !onDisk[at]) {
                entry.pending->discard();
                fail(entry.outcome.Report,
                     engines::SystemReason("flushing the new content", at < errors.size() ? errors[at] : EIO));
            } else if (!entry.pending->place(true)) {
                fail(entry.outcome.Report, entry.pending->reason());
            }
            entry.pending.reset();
        }
        report(entry.outcome);
    }
}

void TResultQueue::fail(TFileReport& report, const engines::TReason& reason)
{
    report.Status = engines::kResultFailed;
    // The first reason wins, so an explanation already in the report is not overwritten by a later
    // one.
    if (report.Reason.empty()) report.Reason = reason;
}

}  // namespace vrx::jobs
