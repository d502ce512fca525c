#pragma once
// The batch replace worker: applies a compiled replacement table to every chosen file, one
// after the other, filling in file macros per file when the replace texts hold any. Folders
// among the chosen entries are skipped. It reaches the program only through its Host.

#include "batch/BatchBlock.h"
#include "batch/BatchProgram.h"
#include "core/ChosenFile.h"
#include "core/WorkerFrame.h"
#include "jobs/DocumentEngines.h"
#include "jobs/Preview.h"
#include "jobs/ReplacerHost.h"
#include "tables/ReplacementTable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vrx::undo {
class TUndoRecorder;
}

namespace vrx::batch {

// The same narrow interface as the replace worker's, so the program and the command line
// serve both workers with one host.
using TBatchReplacerHost = jobs::TReplacerHost;

// A document engine that applies a batch block (Word, Excel, PowerPoint, Writer files, chosen
// by the document-kind masks). Kinds without one report their files as "not supported".
class TBatchDocumentEngines {
public:
    virtual ~TBatchDocumentEngines() = default;
    // False when the program has no engine for the kind.
    virtual bool HasEngine(jobs::TDocumentKind kind) const = 0;
    // The per-file result code; count and extra (the stage reached) from the engine.
    virtual int ProcessFile(jobs::TDocumentKind kind, const std::string& path, const TBatchBlock& block,
                            int pairCount, std::int64_t& count, int& extra) = 0;
    // Why the last file failed; empty when the code says it all.
    virtual engines::TReason Reason() const { return {}; }
};

// Panel flags for a result code (the batch worker marks "not supported" like "unchanged" and
// keeps the choice of a vanished file).
std::uint32_t BatchReportFlags(int status);

class TBatchReplacer {
public:
    // table: the three columns the block was compiled from (needed to fill in file macros).
    TBatchReplacer(TBatchReplacerHost& host, tables::TReplacementTable table, TBatchBlock block,
                   bool createBackup);
    ~TBatchReplacer();
    TBatchReplacer(const TBatchReplacer&) = delete;
    TBatchReplacer& operator=(const TBatchReplacer&) = delete;

    void SetDocumentEngines(TBatchDocumentEngines* engines) { documents_ = engines; }
    // A preview: every file is worked on as a copy, shown to the observer (not owned), and the
    // files themselves stay as they are.
    void SetPreview(jobs::TPreviewObserver* observer) { preview_ = observer; }
    // Keeps the old content of every changed plain file there (not owned), so the run can be
    // taken back.
    void SetUndo(undo::TUndoRecorder* recorder) { undo_ = recorder; }
    // Plain files with a byte-order mark are changed in their own encoding; these add UTF-16
    // recognised without a mark and an 8-bit code page for files without one (empty: bytes).
    bool DetectUtf16WithoutMark = false;
    std::string UnmarkedCodePage;
    // Tests use small read pieces.
    void SetPieceSize(std::size_t size) { pieceSize_ = size; }

    // Runs on the calling thread; returns FinalState (1 stopped, 2 ran to the end, 3 failed).
    int Run();
    // Or on a thread of its own.
    void Start();
    int Wait();
    void Terminate() { frame_.Stop(); }
    const std::atomic<bool>& StopFlag() const { return frame_.StopFlag(); }
    bool Finished() const { return frame_.Finished(); }
    // Why the run failed (jobs::kFinalFailed); empty otherwise.
    std::string Failure() const { return frame_.Failure(); }

    // Counters the interface polls while the run goes on.
    std::int64_t FilesDone() const { return filesDone_.load(); }
    std::int64_t Replacements() const { return replacements_.load(); }
    // The block in use (the last one expanded for file macros).
    const TBatchBlock& Block() const { return block_; }
    bool HasMacros() const { return hasMacros_; }
    // 0 while the run goes on, then jobs::kFinalStopped, kFinalCompleted or kFinalFailed.
    int FinalState() const { return finalState_.load(); }

private:
    void run();
    void runFailed();

    TBatchReplacerHost& host_;
    tables::TReplacementTable table_;
    TBatchBlock block_;
    BatchProgram program_;
    bool createBackup_;
    bool hasMacros_ = false;
    TBatchDocumentEngines* documents_ = nullptr;
    jobs::TPreviewObserver* preview_ = nullptr;
    undo::TUndoRecorder* undo_ = nullptr;
    std::size_t pieceSize_ = 0;
    std::atomic<std::int64_t> filesDone_{0};
    std::atomic<std::int64_t> replacements_{0};
    std::int32_t fileCounter_ = 0;
    std::atomic<int> finalState_{0};
    TWorkerFrame frame_;   // last: stopped and joined before the rest goes
};

}  // namespace vrx::batch
