/*
 * Runs one batch replace over the files a host hands out one at a time, on the calling thread or
 * on the frame's own. For each file it fills in the file macros if the table has them, then sends
 * the file to a document engine, an encoded rewrite or the byte engine. The outcome goes into a
 * result queue together with a rewrite that is still to be placed, and the queue's callbacks make
 * the host's report and feed the polled counters. The settings are plain members read by the run
 * without a lock, so they must be set before it begins.
 */
#include "jobs/BatchReplacer.h"

#include "batch/BatchTextReplacer.h"
#include "jobs/FileMacros.h"
#include "jobs/Preview.h"
#include "jobs/Replacer.h"
#include "jobs/ResultQueue.h"
#include "engines/EncodedRewrite.h"
#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"

#include <optional>

namespace vrx::batch {

// The flags also decide whether a size is reported: the worker fills in newSize only when
// kResultNewSize is set. A protected file gets its size and loses its choice but carries no status
// bit, while a file not found gets no size.
std::uint32_t BatchReportFlags(int status)
{
    switch (status) {
    case engines::kResultSuccessful: return kResultNewSize | kResultUnchoose | kStatusSuccessful;
    case engines::kResultUnchanged:
    case engines::kResultNotSupported: return kResultNewSize | kResultUnchoose | kStatusUnchanged;
    case engines::kResultProtected: return kResultNewSize | kResultUnchoose;
    case engines::kResultNotFound: return kResultRemove | kStatusFailed;
    default: return kStatusFailed | kResultUnchoose;
    }
}

TBatchReplacer::TBatchReplacer(TBatchReplacerHost& host, tables::TReplacementTable table, TBatchBlock block,
                               bool createBackup)
    : host_(host), table_(std::move(table)), block_(std::move(block)), createBackup_(createBackup)
{
}

TBatchReplacer::~TBatchReplacer() = default;

void TBatchReplacer::Start()
{
    // The message is dropped here because Failure() reads it from the frame. Both callbacks hold
    // this, so the object must outlive the run.
    frame_.Start([this] { run(); }, [this](const std::string&) { runFailed(); });
}

int TBatchReplacer::Wait()
{
    frame_.Wait();
    return finalState_;
}

int TBatchReplacer::Run()
{
    frame_.Execute([this] { run(); }, [this](const std::string&) { runFailed(); });
    return finalState_;
}

void TBatchReplacer::runFailed()
{
    finalState_ = jobs::kFinalFailed;
    host_.OnRunEnded(jobs::kFinalFailed);
}

void TBatchReplacer::run()
{
    finalState_ = 0;
    const jobs::TDocumentKindLists kinds;
    fileCounter_ = 0;
    hasMacros_ = batch::HasMacros(table_.replaceList);
    // Compiled here for tables without macros, which use this one program for the whole run. With
    // macros it is replaced before each file that expands properly.
    program_ = BatchProgram::compile(block_);
    TBatchTextReplacer engine(&frame_.StopFlag(), createBackup_);
    if (pieceSize_ > 0) engine.SetPieceSize(pieceSize_);
    engine.Undo = undo_;

    jobs::TResultQueue results(
        host_,
        [](int status, std::int64_t sizeAfter) {
            TFileResult report;
            report.flags = BatchReportFlags(status);
            // Without the flag newSize keeps its initial value, so a size is never reported for a
            // file that failed or vanished.
            if (report.flags & kResultNewSize) report.newSize = sizeAfter;
            return report;
        },
        [this](const jobs::TQueuedOutcome& outcome) {
            filesDone_.fetch_add(1);
            replacements_.fetch_add(outcome.Report.Count);
        });
    // Changed files wait for a group flush when the host can take their outcomes late.
    // A preview shows each copy as soon as it is made, so it keeps one flush per file.
    engine.DeferPlacing = results.Grouping() && preview_ == nullptr;

    TChosenFile item;
    bool more = host_.OnGetNextFile(item);
    while (more && !frame_.StopRequested()) {
        const std::string original = item.path();
        const auto info = os::fileInfo(original);
        if (info && info->isDirectory()) {
            // A folder is queued with no pending rewrite and leaves fileCounter_ alone. With a
            // folder between two files, the second file still gets 1 for "#C#".
            results.Add(jobs::TQueuedOutcome{original, {}, true}, nullptr);
            more = host_.OnGetNextFile(item);
            continue;
        }
        results.Before(original);
        // A preview works on a copy; the rest of this pass never sees the original then.
        std::optional<jobs::TPreviewCopy> preview;
        if (preview_ != nullptr) preview.emplace(original);
        // The engines work on this path, but macros are expanded from original, so a preview shows
        // the real file's name and folder and not those of the copy.
        const std::string& path = preview ? preview->enginePath() : original;
        jobs::TFileReport result;
        result.SizeBefore = os::fileSize64(path);
        // Failure is the starting value, so the branches below that only set a reason need no
        // status of their own.
        result.Status = engines::kResultFailed;
        const jobs::TDocumentKind kind = kinds.DocumentKind(item.name);
        // The work is wrapped in a lambda so that CatchFileStep can turn an exception into this
        // file's error and the loop can go on.
        const auto step = [&] {
            bool tableReady = true;
            if (hasMacros_) {
                // A table that does not compile with this file's values fails the file; the table
                // of another file is never used instead.
                TExpandedTable expanded = ExpandMacros(table_, original, fileCounter_, currentLocalDateTime());
                tableReady = expanded.block.has_value();
                if (tableReady) {
                    // Block and program must change together: document engines read block_, while
                    // the text engines run program_.
                    block_ = std::move(*expanded.block);
                    program_ = BatchProgram::compile(block_);
                } else {
                    result.Reason = engines::EngineReason(expanded.reason);
                }
                // Counts files whose table did not compile as well, so the next file does not get
                // the same number. The first file gets 0.
                ++fileCounter_;
            }
            if (!tableReady) {
                // The reason is set; the file stays as it is.
            } else if (preview && !preview->ok()) {
                result.Reason = engines::SystemReason("no private copy to preview on", errno);
            } else if (kind != jobs::TDocumentKind::Plain) {
                if (documents_ && documents_->HasEngine(kind)) {
                    result.Status = documents_->ProcessFile(kind, path, block_, static_cast<int>(block_.size()),
                                                            result.Count, result.Extra);
                    result.Reason = documents_->Reason();
                } else {
                    // A document without an engine is never handed to the text engine, which would
                    // edit its raw bytes.
                    result.Status = engines::kResultNotSupported;
                }
            } else {
                engine.Reason = {};
                const auto encoding = engines::DetectFileEncoding(path, DetectUtf16WithoutMark, UnmarkedCodePage);
                if (encoding) result.Encoding = engines::EncodingName(*encoding);
                if (encoding && encoding->encoding != engines::TextEncoding::Bytes) {
                    // This second engine edits only the work file the rewrite hands it, so it
                    // makes no backup. The outer engine, which has the backup and undo settings,
                    // is passed to the rewrite itself.
                    TBatchTextReplacer unicode(&frame_.StopFlag(), false);
                    if (pieceSize_ > 0) unicode.SetPieceSize(pieceSize_);
                    engines::TEncodedRewrite rewrite;
                    result.Status = rewrite.Run(engine, path, *encoding, true, [&](const std::string& work) {
                        const int status = unicode.BatchReplaceInFile(work, program_);
                        return engines::TWorkResult{status, unicode.ReplaceCount};
                    });
                    result.Reason = engines::EncodedReason(rewrite, engine, unicode);
                } else {
                    result.Status = engine.BatchReplaceInFile(path, program_);
                    result.Reason = engine.Reason;
                }
                // Read from the outer engine on both paths, so an encoded rewrite has to leave its
                // count there too.
                result.Count = engine.ReplaceCount;
            }
        };
        const auto error = CatchFileStep(step);
        // Taken whether or not the step failed; a rewrite left in the engine could otherwise be
        // picked up with the next file.
        std::unique_ptr<engines::TPendingRewrite> pending = engine.TakePending();
        if (error) {
            // The file fails with the message (and keeps its content); the run goes on with the next.
            pending.reset();
            // Starts from an empty report so that a count or encoding set before the exception
            // does not show up beside the failure.
            result = jobs::TFileReport{};
            result.SizeBefore = os::fileSize64(path);
            result.Status = engines::kResultFailed;
            result.Reason = engines::EngineReason(*error);
        }
        // Every outcome reports the size the file has then (-1 once it is gone), never a value
        // left over from the previous file; a preview's while its copy still exists.
        if (preview && preview->copied()) preview_->OnPreview(original, path, kind, result.Status);
        results.Add(jobs::TQueuedOutcome{path, result}, std::move(pending));
        if (!frame_.StopRequested()) more = host_.OnGetNextFile(item);
    }
    // Flushed after a stop as well, and before OnRunEnded, so that held outcomes are dealt with
    // before the host hears that the run is over.
    results.Flush();
    // A stop requested during the last file also counts as stopped, even though no file was left.
    const int finalState = frame_.StopRequested() ? jobs::kFinalStopped : jobs::kFinalCompleted;
    host_.OnRunEnded(finalState);
    finalState_ = finalState;
}

}  // namespace vrx::batch
