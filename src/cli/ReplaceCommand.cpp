// vrx replace: one find/replace request over files, with the Replacer's modes and options.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunOutput.h"
#include "engines/TextMatcher.h"
#include "jobs/OfficeEngines.h"
#include "jobs/Replacer.h"
#include "jobs/ResultsHost.h"
#include "lobridge/SuiteEngines.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vrx::cli {

namespace {

constexpr const char* kUsage =
    "Usage: vrx replace --find TEXT [OPTIONS] PATH...\n"
    "Find text in files and replace it, insert text around it, delete it, or count it.\n"
    "\n"
    "  --find TEXT        the text to find (for --mode head/foot: the text to insert)\n"
    "  --with TEXT        the replace or insert text (modes replace, after, before, between)\n"
    "  --mode MODE        replace (default), delete, before, after, between, head, foot, count\n"
    "  --ending TEXT      between: the text that ends what is replaced (both texts stay)\n"
    "  --case             match letter case exactly (default: ignore it)\n"
    "  --whole-word       match whole words only\n"
    "  --dos              texts in the DOS (OEM) character set\n"
    "  --backup           keep the old content as NAME.bak (or .bak0, .bak1, ...)\n"
    "  -r                 walk folders\n"
    "  --mask MASKS       with -r: only files matching these ;-separated masks (\"*.txt;*.md\")\n"
    "  --json             one JSON object per file, then one with the totals\n"
    "  --report FILE      save the results as an HTML report\n"
    "  --quiet            print only the totals\n"
    "\n"
    "Word (.docx .docm .dotx .dotm), Excel (.xlsx .xlsm) and PowerPoint (.pptx .ppsx .potx)\n"
    "files are changed inside the document, keeping its formatting. In workbooks, formula cells\n"
    "are found through their values and counted in count mode, but never changed. Older binary\n"
    "kinds (.doc .rtf .xls .xlsb .ppt ...) and .odt go through a headless LibreOffice started\n"
    "for the run; without it they fail with detail 99. Its search never matches words that only\n"
    "resemble the find text.\n"
    "\n"
    "Each file gives a line: status, count, size before, size after, path (tab-separated).\n"
    "Exit status: 0 when every file was successful or unchanged, 1 otherwise, 2 for bad usage.\n";

// Set from the signal handler; the waiting loop turns it into a stop request.
std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) { gInterrupted.store(true); }

std::optional<int> modeByName(std::string_view name)
{
    using namespace engines;
    static constexpr std::pair<std::string_view, int> kModes[] = {
        {"replace", kModeReplace},   {"delete", kModeDelete},         {"before", kModeInsertBefore},
        {"after", kModeInsertAfter}, {"between", kModeInsertBetween}, {"head", kModeInsertToHead},
        {"foot", kModeInsertToFoot}, {"count", kModeJustFind},
    };
    for (const auto& [n, mode] : kModes)
        if (n == name) return mode;
    return std::nullopt;
}

struct Arguments {
    jobs::TReplaceInput input;
    bool haveFind = false;
    TWalkOptions walk;
    TPrintOptions print;
    std::string report;
    std::vector<std::string> paths;
};

// Parses into args; returns an exit status when the command should end at once.
std::optional<int> parse(int argc, char** argv, Arguments& args)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            args.paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view value;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> std::optional<std::string> {
            if (inlineValue) return std::string(value);
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto needsValue = [&](std::string& into) -> bool {
            auto v = takeValue();
            if (!v) return false;
            into = std::move(*v);
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (arg == "--find") {
            if (!needsValue(args.input.Find)) return usageError("replace", "--find needs a text");
            args.haveFind = true;
        } else if (arg == "--with") {
            if (!needsValue(args.input.Replace)) return usageError("replace", "--with needs a text");
        } else if (arg == "--ending") {
            if (!needsValue(args.input.Ending)) return usageError("replace", "--ending needs a text");
        } else if (arg == "--mode") {
            std::string name;
            if (!needsValue(name)) return usageError("replace", "--mode needs a mode");
            const auto mode = modeByName(name);
            if (!mode)
                return usageError("replace", "unknown mode '" + name +
                                                 "' (replace, delete, before, after, between, head, foot, count)");
            args.input.Mode = *mode;
        } else if (arg == "--mask") {
            if (!needsValue(args.walk.Masks)) return usageError("replace", "--mask needs masks");
        } else if (arg == "--report") {
            if (!needsValue(args.report) || args.report.empty()) return usageError("replace", "--report needs a file name");
        } else if (inlineValue) {
            return usageError("replace", "option " + std::string(arg) + " takes no value");
        } else if (arg == "--case") {
            args.input.CaseSensitive = true;
        } else if (arg == "--whole-word") {
            args.input.WholeWord = true;
        } else if (arg == "--dos") {
            args.input.DosCharset = true;
        } else if (arg == "--backup") {
            args.input.CreateBackup = true;
        } else if (arg == "-r" || arg == "--recursive") {
            args.walk.Recursive = true;
        } else if (arg == "--json") {
            args.print.Json = true;
        } else if (arg == "--quiet" || arg == "-q") {
            args.print.Quiet = true;
        } else {
            return usageError("replace", "unknown option " + std::string(arg) + " (see 'vrx replace --help')");
        }
    }
    return std::nullopt;
}

// Wakes the waiting command line as soon as the worker has ended.
class CommandHost : public jobs::TResultsHost {
public:
    using TResultsHost::TResultsHost;
    void OnRunEnded(int finalState) override
    {
        TResultsHost::OnRunEnded(finalState);
        const std::lock_guard lock(mutex);
        ended = true;
        wake.notify_all();
    }
    // True once the run has ended; otherwise waits at most the given time first.
    bool waitEnded(std::chrono::milliseconds most)
    {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, most, [this] { return ended; });
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool ended = false;
};

// Runs the worker on its own thread while this one draws the progress and watches for Ctrl+C.
void run(jobs::TReplacer& worker, CommandHost& host, TRunPrinter& printer, const TFileList& list)
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND;   // a second Ctrl+C ends the program at once
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {}, oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    // Bytes of the files before each one, so progress is the finished files plus the current one.
    std::vector<std::int64_t> before(list.Sizes.size() + 1, 0);
    for (size_t k = 0; k < list.Sizes.size(); ++k) before[k + 1] = before[k] + list.Sizes[k];
    worker.Start();
    while (!host.waitEnded(std::chrono::milliseconds(50))) {
        if (gInterrupted.load()) worker.Terminate();
        const size_t files = static_cast<size_t>(worker.FilesDone());
        if (files < list.Files.size())
            printer.Progress(before[files] + worker.CurrentFileDone(), list.TotalBytes,
                             std::to_string(files + 1) + "/" + std::to_string(list.Files.size()) + " " +
                                 list.Files[files].name);
    }
    worker.Wait();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}

}  // namespace

int replaceCommand(int argc, char** argv)
{
    Arguments args;
    args.input.CreateBackup = false;
    if (const auto exit = parse(argc, argv, args)) return *exit;
    if (!args.haveFind || args.input.Find.empty()) return usageError("replace", "--find needs a non-empty text");
    if (args.paths.empty()) return usageError("replace", "no files given (see 'vrx replace --help')");
    if (!args.walk.Masks.empty() && !args.walk.Recursive)
        return usageError("replace", "--mask filters the files of walked folders: add -r");
    if (!args.report.empty()) {
        const std::string folder = os::parentFolder(args.report);
        const auto info = os::fileInfo(folder.empty() ? "." : folder);
        if (!info || !info->isDirectory()) return usageError("replace", "no folder for the report " + args.report);
    }

    jobs::TReplaceJob job;
    try {
        job = jobs::PrepareReplaceJob(args.input);
    } catch (const std::invalid_argument& e) {
        return usageError("replace", e.what());
    }

    TFileList list;
    std::string error;
    if (!CollectFiles(args.paths, args.walk, list, error)) return usageError("replace", error);
    for (const std::string& problem : list.Problems) std::cerr << "vrx replace: " << problem << "\n";

    TFileListSource source(list.Files);
    results::TResultsModel model;
    model.SetResultsMode(results::kReplaceRun);
    TRunPrinter printer(args.print);
    CommandHost host(source, model);
    host.OnOutcome = [&printer](const jobs::TFileOutcome& outcome) { printer.Outcome(outcome); };
    jobs::TReplacer worker(host, job, nullptr, lobridge::WithOfficeSuite(jobs::OfficeDocumentFactory));
    run(worker, host, printer, list);
    printer.Totals(model);

    bool reportFailed = false;
    if (!args.report.empty() && !model.WriteHtmlReport(args.report)) {
        std::cerr << "vrx replace: cannot write the report " << args.report << ": " << std::strerror(errno) << "\n";
        reportFailed = true;
    }
    if (worker.FinalState() == jobs::kFinalStopped) std::cerr << "vrx replace: stopped\n";
    const bool failed = printer.AnyFailed() || !list.Problems.empty() || reportFailed ||
                        worker.FinalState() == jobs::kFinalStopped;
    return failed ? kExitSomeFailed : kExitOk;
}

}  // namespace vrx::cli
