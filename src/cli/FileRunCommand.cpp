/*
 * Carries a file-processing subcommand from its argv to its exit status. The scanner hands options
 * to TakeFileRunOption, CheckFileRunArguments completes the path list, and CollectRunFiles turns
 * it into a TFileList that TRunProgress refers to without copying. During the run the worker
 * reports to TCommandHost while the command's thread polls WaitEnded, and a signal reaches that
 * loop only through an atomic flag. FinishRun then folds failed files, folder problems, a lost
 * report and the final state into one exit status.
 */
#include "cli/FileRunCommand.h"

#include "core/ReadToEnd.h"
#include "core/UnifiedDiff.h"
#include "engines/ResultCodes.h"
#include "jobs/Replacer.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace vrx::cli {

namespace {

// Set from the signal handler; the waiting loop turns it into a stop request.
std::atomic<bool> gInterrupted{false};

// A signal may land in the middle of any call, so the handler only stores the flag; Terminate and
// all printing are left to the polling loop.
extern "C" void onInterrupt(int) { gInterrupted.store(true); }

}  // namespace

// The index is raised before each read, so argv[0] is skipped. With "--mask=*.txt a.txt -- -b" the
// first call returns the option "--mask" with its value, the second puts "a.txt" and "-b" into the
// paths and returns false. Option and value are views into argv, not copies.
bool TArgumentScanner::Next()
{
    while (++index_ < argc_) {
        std::string_view arg = argv_[index_];
        // The empty check must come before arg[0]. A lone "-" counts as a path, not as an option.
        if (optionsEnded_ || arg.empty() || arg[0] != '-' || arg == "-") {
            paths_.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded_ = true;
            continue;
        }
        // Cleared for each option, or the inline value of the one before would be taken for this
        // one's.
        value_ = {};
        inlineValue_ = false;
        // Only options with two dashes are split, and at the first '=': "--mask=a=b" gives the
        // value "a=b", while "-x=1" stays whole.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value_ = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue_ = true;
        }
        option_ = arg;
        return true;
    }
    return false;
}

bool TArgumentScanner::TakeValue(std::string& into)
{
    // An inline value wins even when empty, so "--mask=" gives "" and leaves the next argument
    // alone. Otherwise the next argument is taken even if it starts with a dash, and moving the
    // index keeps Next from seeing it again.
    if (inlineValue_) into = std::string(value_);
    else if (index_ + 1 < argc_) into = argv_[++index_];
    else return false;
    return true;
}

std::optional<int> TakeFileRunOption(std::string_view command, TArgumentScanner& scanner, TFileRunArguments& args)
{
    const std::string_view arg = scanner.Option();
    if (arg == "--mask") {
        if (!scanner.TakeValue(args.Walk.Masks)) return usageError(command, "--mask needs masks");
    } else if (arg == "--report") {
        if (!scanner.TakeValue(args.Report) || args.Report.empty())
            return usageError(command, "--report needs a file name");
    } else if (arg == "--files-from") {
        if (!scanner.TakeValue(args.FilesFrom) || args.FilesFrom.empty())
            return usageError(command, "--files-from needs a file name (- for standard input)");
    } else if (scanner.HasInlineValue()) {
        // This also catches names that no branch here knows: "--foo=1" ends with this message and
        // never gets to the nullopt below.
        return usageError(command, "option " + std::string(arg) + " takes no value");
    } else if (arg == "--backup") {
        args.Backup = true;
    } else if (arg == "--no-undo") {
        args.NoUndo = true;
    } else if (arg == "--dry-run" || arg == "-n") {
        args.DryRun = true;
    } else if (arg == "--diff") {
        args.DryRun = true;
        args.Diff = true;
        // Result lines move to standard error so that standard output carries nothing but the diff
        // and can be piped into patch.
        args.Print.LinesToStandardError = true;
        args.Print.MarkDocuments = true;
    } else if (arg == "-r" || arg == "--recursive") {
        args.Walk.Recursive = true;
    } else if (arg == "-0" || arg == "--null") {
        args.NulSeparated = true;
    } else if (arg == "--json") {
        args.Print.Json = true;
    } else if (arg == "--quiet" || arg == "-q") {
        args.Print.Quiet = true;
    } else {
        return std::nullopt;
    }
    return kExitOk;
}

int UnknownOption(std::string_view command, std::string_view option)
{
    return usageError(command, "unknown option " + std::string(option) + " (see 'vrx " + std::string(command) +
                                   " --help')");
}

std::optional<int> CheckFileRunArguments(std::string_view command, TFileRunArguments& args)
{
    if (args.NulSeparated && args.FilesFrom.empty()) return usageError(command, "-0 goes with --files-from");
    // An empty list is no mistake: a search that found nothing leaves nothing to do.
    if (!args.FilesFrom.empty()) {
        std::string error;
        if (!readNameList(args.FilesFrom, args.NulSeparated, args.Paths, error)) return usageError(command, error);
    } else if (args.Paths.empty())
        return usageError(command, "no files given (see 'vrx " + std::string(command) + " --help')");
    // Paths named one by one are never filtered, so masks without a walk would have no effect at
    // all.
    if (!args.Walk.Masks.empty() && !args.Walk.Recursive)
        return usageError(command, "--mask filters the files of walked folders: add -r");
    if (!args.Report.empty()) {
        const std::string folder = os::parentFolder(args.Report);
        // A bare file name has no parent part and means the current folder. The report is written
        // only after the run, so a missing folder is caught here before any file has been changed.
        const auto info = os::fileInfo(folder.empty() ? "." : folder);
        if (!info || !info->isDirectory()) return usageError(command, "no folder for the report " + args.Report);
    }
    return std::nullopt;
}

std::optional<int> CollectRunFiles(std::string_view command, const TFileRunArguments& args, TFileList& list)
{
    std::string error;
    // Only a false result ends the command. Unreadable folders are told of and the run goes on
    // with the rest, but FinishRun still counts them as a failure.
    if (!CollectFiles(args.Paths, args.Walk, list, error)) return usageError(command, error);
    for (const std::string& problem : list.Problems) std::cerr << "vrx " << command << ": " << problem << "\n";
    return std::nullopt;
}

void TCommandHost::OnRunEnded(int finalState)
{
    // The base class deals with the end first, so that a thread released by WaitEnded finds that
    // work done. Setting the flag under the mutex keeps the wake-up from slipping in between the
    // waiter's check and its sleep.
    TResultsHost::OnRunEnded(finalState);
    const std::lock_guard lock(mutex_);
    ended_ = true;
    wake_.notify_all();
}

bool TCommandHost::WaitEnded(std::chrono::milliseconds most)
{
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and a run that ended before the wait began; on a
    // timeout its current value is returned.
    return wake_.wait_for(lock, most, [this] { return ended_; });
}

TInterruptWatch::TInterruptWatch()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;   // a second Ctrl+C ends the program at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
    // A closed terminal is one more way of saying stop; the file in hand is still finished.
    sigaction(SIGHUP, &action, &oldHup_);
}

// Puts back the saved handlers, whether or not a signal has meanwhile reset one to its default.
TInterruptWatch::~TInterruptWatch()
{
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
}

bool TInterruptWatch::Requested() const { return gInterrupted.load(); }

// Builds running sums with one entry more than there are files: sizes 10, 20 and 5 give 0, 10, 30
// and 35. The list is held by reference and must outlive this object.
TRunProgress::TRunProgress(const TFileList& list) : list_(list), before_(list.Sizes.size() + 1, 0)
{
    for (size_t k = 0; k < list.Sizes.size(); ++k) before_[k + 1] = before_[k] + list.Sizes[k];
}

void TRunProgress::Show(TRunPrinter& printer, std::int64_t filesDone, std::int64_t currentDone) const
{
    const size_t files = static_cast<size_t>(filesDone);
    // Once all files are done there is no current one to name, so nothing is drawn. With sizes 10,
    // 20 and 5, one file done and 4 bytes of the next, the bar gets 14 of 35 and a label starting
    // "2/3".
    if (files < list_.Files.size())
        printer.Progress(before_[files] + currentDone, list_.TotalBytes,
                         std::to_string(files + 1) + "/" + std::to_string(list_.Files.size()) + " " +
                             list_.Files[files].name);
}

// Members are built in the order of their declaration, so Source and Model must stay declared
// ahead of Host, which is given both.
TFileRun::TFileRun(const TFileList& list, TPrintOptions print)
    : Source(list.Files), Printer(print), Host(Source, Model)
{
    Model.SetResultsMode(results::kReplaceRun);
    // The list keeps its reports in order, so changed files may wait for a group flush.
    Host.LateResults = true;
    // The callback keeps this object's address, so the run must stay where it was built while the
    // host can still call it.
    Host.OnOutcome = [this](const jobs::TFileOutcome& outcome) { Printer.Outcome(outcome); };
}

void TDiffPrinter::OnPreview(const std::string& original, const std::string& changed, jobs::TDocumentKind kind, int status)
{
    // Documents of other kinds get no text diff, and unchanged or failed files have no change to
    // show.
    if (kind != jobs::TDocumentKind::Plain || status != engines::kResultSuccessful) return;
    std::string before, after;
    const os::FileHandle a = os::openForReading(original);
    const os::FileHandle b = os::openForReading(changed);
    if (!a || !b || !ReadToEnd(a.get(), before) || !ReadToEnd(b.get(), after)) return;
    printer_.Text(UnifiedDiff(before, after, original, original));
}

std::unique_ptr<undo::TUndoRecorder> MakeUndo(const TFileRunArguments& args, undo::UndoKind kind)
{
    // A null recorder stands for "no undo", and FinishUndo accepts it, so callers need no test of
    // their own.
    if (args.DryRun || args.NoUndo) return nullptr;
    return std::make_unique<undo::TUndoRecorder>(kind);
}

void FinishUndo(std::string_view command, undo::TUndoRecorder* recorder)
{
    if (recorder == nullptr) return;
    recorder->Finish();
    for (const std::string& note : recorder->Notes()) std::cerr << "vrx " << command << ": undo: " << note << '\n';
}

int FinishRun(std::string_view command, const TFileRunArguments& args, const TFileList& list, TFileRun& run,
              int finalState, const std::string& failure)
{
    run.Printer.Totals(run.Model);
    bool reportFailed = false;
    if (!args.Report.empty() && !run.Model.WriteHtmlReport(args.Report)) {
        std::cerr << "vrx " << command << ": cannot write the report " << args.Report << ": " << std::strerror(errno)
                  << "\n";
        reportFailed = true;
    }
    if (finalState == jobs::kFinalStopped) std::cerr << "vrx " << command << ": stopped\n";
    if (finalState == jobs::kFinalFailed) std::cerr << "vrx " << command << ": the run failed: " << failure << "\n";
    // Unchanged files are no failure, but one unreadable folder is enough for kExitSomeFailed even
    // if every listed file succeeded.
    const bool failed = run.Printer.AnyFailed() || !list.Problems.empty() || reportFailed ||
                        finalState == jobs::kFinalStopped || finalState == jobs::kFinalFailed;
    return failed ? kExitSomeFailed : kExitOk;
}

}  // namespace vrx::cli
