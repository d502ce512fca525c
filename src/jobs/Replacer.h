#pragma once
// TReplacer, the replace worker: walks the chosen files through its host, hands each to the
// engine for its document kind, and reports every outcome to the panel entry and the results.
// It runs on a thread of its own (Start, then Wait) or on the caller's (Execute); Terminate
// asks it to stop, which the worker sees between files and the engines between pieces.

#include "core/WorkerFrame.h"
#include "engines/TextReplacer.h"
#include "jobs/DocumentEngines.h"
#include "jobs/ReplaceJob.h"
#include "jobs/ReplacerHost.h"
#include "jobs/ResultQueue.h"

#include <atomic>
#include <cstdint>

namespace vrx::jobs {

class TPreviewObserver;

inline constexpr int kFinalStopped = 1;
inline constexpr int kFinalCompleted = 2;
// An exception escaped the run (not one file): the run ended there, Failure() says why.
inline constexpr int kFinalFailed = 3;

class TReplacer {
public:
    // The job is copied; parameters (not owned) go to the document engines. Without a factory
    // every document kind is reported as not supported.
    TReplacer(TReplacerHost& host, TReplaceJob job, const TUserParameters* parameters = nullptr,
              TDocumentEngineFactory documentEngines = {});
    ~TReplacer();   // asks a running worker to stop and waits for it
    TReplacer(const TReplacer&) = delete;
    TReplacer& operator=(const TReplacer&) = delete;

    // A preview: every file is worked on as a copy, shown to the observer (not owned), and the
    // files themselves stay as they are.
    void SetPreview(TPreviewObserver* observer) { preview_ = observer; }
    // Keeps the old content of every changed plain file there (not owned), so the run can be
    // taken back.
    void SetUndo(undo::TUndoRecorder* recorder) { undo_ = recorder; }

    void Start();
    void Wait();
    void Execute();
    void Terminate() { frame_.Stop(); }
    bool Terminated() const { return frame_.StopRequested(); }
    const std::atomic<bool>& StopFlag() const { return frame_.StopFlag(); }
    bool Finished() const { return frame_.Finished(); }
    // Why the run failed (kFinalFailed); empty otherwise.
    std::string Failure() const { return frame_.Failure(); }

    // 0 while running, then 1 when stopped by the user, 2 when every file was handled, 3 when it
    // failed.
    int FinalState() const { return finalState_.load(); }

    // Progress counters for a display to poll from any thread.
    std::int64_t FilesDone() const { return filesDone_.load(std::memory_order_relaxed); }
    std::int64_t CurrentFileDone() const { return currentDone_.load(std::memory_order_relaxed); }
    std::int64_t CurrentFileSize() const { return currentSize_.load(std::memory_order_relaxed); }

private:
    void run();
    void runFailed();
    void processFile(const TChosenFile& item, engines::TTextReplacer& text, engines::TTextReplacer* lfText,
                     TDocumentKindLists& kinds,
                     std::unique_ptr<TDocumentReplacer> (&documents)[4], TResultQueue& results);
    void processWithRegex(const std::string& path, TDocumentKind kind, TFileReport& result);

    TReplacerHost& host_;
    TReplaceJob job_;
    const TUserParameters* parameters_;
    TDocumentEngineFactory factory_;
    TPreviewObserver* preview_ = nullptr;
    undo::TUndoRecorder* undo_ = nullptr;
    std::atomic<int> finalState_{0};
    std::atomic<std::int64_t> filesDone_{0};
    std::atomic<std::int64_t> currentDone_{0};
    std::atomic<std::int64_t> currentSize_{0};
    TWorkerFrame frame_;   // last: stopped and joined before the rest goes
};

// The panel report for a result code: the flags and size of TFileResult (status marks 0x40
// successful, 0x80 failed, 0xC0 unchanged).
TFileResult PanelReport(int status, std::int64_t sizeAfter);

}  // namespace vrx::jobs
