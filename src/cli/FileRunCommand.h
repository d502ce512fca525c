#pragma once
// The frame of the file-processing subcommands (replace, batch): their command-line scanning,
// the options they share, the checks before a run, the run itself on the worker's thread with
// progress and Ctrl+C, and the report and exit status after it.

#include "cli/FileRunOutput.h"
#include "jobs/Preview.h"
#include "undo/UndoRecorder.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::cli {

// Walks argv: plain arguments (and all after "--") go to the paths, options come out one by
// one, a "--name=value" split into its name and value.
class TArgumentScanner {
public:
    TArgumentScanner(int argc, char** argv, std::vector<std::string>& paths)
        : argc_(argc), argv_(argv), paths_(paths)
    {
    }
    // The next option; false at the end of the arguments.
    bool Next();
    std::string_view Option() const { return option_; }
    bool HasInlineValue() const { return inlineValue_; }
    // The option's value: the inline one, else the next argument (false when there is none).
    bool TakeValue(std::string& into);

private:
    int argc_;
    char** argv_;
    std::vector<std::string>& paths_;
    int index_ = 0;
    bool optionsEnded_ = false;
    std::string_view option_;
    std::string_view value_;
    bool inlineValue_ = false;
};

// What replace and batch take alike.
struct TFileRunArguments {
    bool Backup = false;
    TWalkOptions Walk;
    TPrintOptions Print;
    std::string Report;
    std::string FilesFrom;        // --files-from: a list of paths ("-": standard input)
    bool NulSeparated = false;    // -0: that list's names end with NUL bytes
    bool DryRun = false;          // --dry-run: change nothing, report what a run would do
    bool Diff = false;            // --diff: and print the changes as a unified diff
    bool NoUndo = false;          // --no-undo: keep no way back
    std::vector<std::string> Paths;
};

// Takes one of the shared options (--mask, --report, --files-from, --backup, -r, -0, --json,
// --quiet). Call it
// after the command's own options with values and before its flags: an inline value on any
// other option is an error here. Nullopt when the option is not one of them; otherwise 0 when
// taken, or the exit status of a usage error.
std::optional<int> TakeFileRunOption(std::string_view command, TArgumentScanner& scanner, TFileRunArguments& args);
// "unknown option ..." as a usage error.
int UnknownOption(std::string_view command, std::string_view option);

// The checks of the shared arguments before a run, with the paths of --files-from added to the
// paths given; an exit status when they fail.
std::optional<int> CheckFileRunArguments(std::string_view command, TFileRunArguments& args);

// Collects the files of the arguments, telling of folders that could not be read; an exit
// status when the list cannot be made.
std::optional<int> CollectRunFiles(std::string_view command, const TFileRunArguments& args, TFileList& list);

// Prints a preview's changes of each plain file as a unified diff (labels: the path as given),
// so that `patch -p0` makes exactly the change the real run would make.
class TDiffPrinter : public jobs::TPreviewObserver {
public:
    explicit TDiffPrinter(TRunPrinter& printer) : printer_(printer) {}
    void OnPreview(const std::string& original, const std::string& changed, jobs::TDocumentKind kind, int status) override;

private:
    TRunPrinter& printer_;
};

// The worker's preview, when the arguments ask for one.
template <class Worker>
void UsePreview(Worker& worker, const TFileRunArguments& args, std::optional<TDiffPrinter>& diff, TRunPrinter& printer,
                jobs::TPreviewObserver& silent)
{
    if (!args.DryRun) return;
    if (args.Diff) worker.SetPreview(&diff.emplace(printer));
    else worker.SetPreview(&silent);
}

// A preview that shows nothing but the results.
class TQuietPreview : public jobs::TPreviewObserver {
public:
    void OnPreview(const std::string&, const std::string&, jobs::TDocumentKind, int) override {}
};

// The run's undo journal (none for a dry run or with --no-undo); after the run, what the user
// must know about it goes to standard error.
std::unique_ptr<undo::TUndoRecorder> MakeUndo(const TFileRunArguments& args, undo::UndoKind kind);
void FinishUndo(std::string_view command, undo::TUndoRecorder* recorder);

// Wakes the waiting command line as soon as the worker has ended.
class TCommandHost : public jobs::TResultsHost {
public:
    using TResultsHost::TResultsHost;
    void OnRunEnded(int finalState) override;
    // True once the run has ended; otherwise waits at most the given time first.
    bool WaitEnded(std::chrono::milliseconds most);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ended_ = false;
};

// What a run over the collected files reports to: the files handed out in order, the results
// model, the printer of each outcome and the host the worker talks to.
struct TFileRun {
    TFileRun(const TFileList& list, TPrintOptions print);
    TFileListSource Source;
    results::TResultsModel Model;
    TRunPrinter Printer;
    TCommandHost Host;
};

// Ctrl+C, SIGTERM and SIGHUP ask for a stop while it lives; a second one ends the program at once.
class TInterruptWatch {
public:
    TInterruptWatch();
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;
    bool Requested() const;

private:
    struct sigaction oldInt_ {}, oldTerm_ {}, oldHup_ {};
};

// Progress over the list: the bytes of the finished files plus what is done of the current one.
class TRunProgress {
public:
    explicit TRunProgress(const TFileList& list);
    void Show(TRunPrinter& printer, std::int64_t filesDone, std::int64_t currentDone) const;

private:
    const TFileList& list_;
    std::vector<std::int64_t> before_;   // bytes of the files before each one
};

// Runs the worker on its own thread while this one draws the progress and watches for Ctrl+C.
// currentDone: how much of the current file is done (0 where the worker does not say).
template <class Worker, class CurrentDone>
void RunWorker(Worker& worker, TFileRun& run, const TFileList& list, CurrentDone currentDone)
{
    const TInterruptWatch interrupt;
    const TRunProgress progress(list);
    worker.Start();
    while (!run.Host.WaitEnded(std::chrono::milliseconds(50))) {
        if (interrupt.Requested()) worker.Terminate();
        progress.Show(run.Printer, worker.FilesDone(), currentDone());
    }
    worker.Wait();
}

// Prints the totals, writes the report and gives the exit status of the run; failure: why a
// run that ended with jobs::kFinalFailed failed.
int FinishRun(std::string_view command, const TFileRunArguments& args, const TFileList& list, TFileRun& run,
              int finalState, const std::string& failure = {});

}  // namespace vrx::cli
