// vrx batch: a whole replacement table (.rtbl, .csv) over files, with file macros.

#include "batch/BatchReplacer.h"
#include "batch/OfficeBatchEngines.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunOutput.h"
#include "jobs/Replacer.h"
#include "jobs/ResultsHost.h"
#include "lobridge/SuiteEngines.h"
#include "lobridge/SuiteTableSource.h"
#include "platform/FileInfo.h"
#include "tables/LoadTable.h"
#include "tables/TableCompiler.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

namespace vrx::cli {

namespace {

constexpr const char* kUsage =
    "Usage: vrx batch --table FILE [OPTIONS] PATH...\n"
    "Apply every find/replace pair of a table to files in one pass per file.\n"
    "\n"
    "  --table FILE       the table: a .rtbl table file, or a .csv file (find, replace, options)\n"
    "  --backup           keep the old content as NAME.bak (or .bak0, .bak1, ...)\n"
    "  -r                 walk folders\n"
    "  --mask MASKS       with -r: only files matching these ;-separated masks (\"*.txt;*.md\")\n"
    "  --json             one JSON object per file, then one with the totals\n"
    "  --report FILE      save the results as an HTML report\n"
    "  --quiet            print only the totals\n"
    "\n"
    "Each file gives a line: status, count, size before, size after, path (tab-separated).\n"
    "Exit status: 0 when every file was successful or unchanged, 1 otherwise, 2 for bad usage\n"
    "or a table that cannot be used.\n";

std::atomic<bool> gInterrupted{false};

extern "C" void onBatchInterrupt(int) { gInterrupted.store(true); }

struct Arguments {
    std::string table;
    bool backup = false;
    TWalkOptions walk;
    TPrintOptions print;
    std::string report;
    std::vector<std::string> paths;
};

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
        auto needsValue = [&](std::string& into) {
            if (inlineValue) into = std::string(value);
            else if (i + 1 < argc) into = argv[++i];
            else return false;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (arg == "--table") {
            if (!needsValue(args.table) || args.table.empty()) return usageError("batch", "--table needs a file name");
        } else if (arg == "--mask") {
            if (!needsValue(args.walk.Masks)) return usageError("batch", "--mask needs masks");
        } else if (arg == "--report") {
            if (!needsValue(args.report) || args.report.empty()) return usageError("batch", "--report needs a file name");
        } else if (inlineValue) {
            return usageError("batch", "option " + std::string(arg) + " takes no value");
        } else if (arg == "--backup") {
            args.backup = true;
        } else if (arg == "-r" || arg == "--recursive") {
            args.walk.Recursive = true;
        } else if (arg == "--json") {
            args.print.Json = true;
        } else if (arg == "--quiet" || arg == "-q") {
            args.print.Quiet = true;
        } else {
            return usageError("batch", "unknown option " + std::string(arg) + " (see 'vrx batch --help')");
        }
    }
    return std::nullopt;
}

void run(batch::TBatchReplacer& worker, TRunPrinter& printer, const TFileList& list)
{
    struct sigaction action {};
    action.sa_handler = onBatchInterrupt;
    action.sa_flags = SA_RESETHAND;   // a second Ctrl+C ends the program at once
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {}, oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
    std::vector<std::int64_t> before(list.Sizes.size() + 1, 0);
    for (size_t k = 0; k < list.Sizes.size(); ++k) before[k + 1] = before[k] + list.Sizes[k];
    worker.Start();
    while (worker.FinalState() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (gInterrupted.load()) worker.Terminate();
        const size_t files = static_cast<size_t>(worker.FilesDone());
        if (files < list.Files.size())
            printer.Progress(before[files], list.TotalBytes,
                             std::to_string(files + 1) + "/" + std::to_string(list.Files.size()) + " " +
                                 list.Files[files].name);
    }
    worker.Wait();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}

}  // namespace

int batchCommand(int argc, char** argv)
{
    Arguments args;
    if (const auto exit = parse(argc, argv, args)) return *exit;
    if (args.table.empty()) return usageError("batch", "--table is required (see 'vrx batch --help')");
    if (args.paths.empty()) return usageError("batch", "no files given (see 'vrx batch --help')");
    if (!args.walk.Masks.empty() && !args.walk.Recursive)
        return usageError("batch", "--mask filters the files of walked folders: add -r");
    if (!args.report.empty()) {
        const std::string folder = os::parentFolder(args.report);
        const auto info = os::fileInfo(folder.empty() ? "." : folder);
        if (!info || !info->isDirectory()) return usageError("batch", "no folder for the report " + args.report);
    }

    tables::TReplacementTable table;
    lobridge::RegisterSuiteTableReader();
    const tables::TableError loadError = tables::LoadTable(args.table, table);
    if (!loadError.ok()) return usageError("batch", args.table + ": " + loadError.text);
    tables::CompileResult compiled = tables::CompileTable(table);
    if (compiled.errorRow >= 0)
        return usageError("batch", args.table + ": row " + std::to_string(compiled.errorRow + 1) + ": " +
                                       tables::TableText(compiled.findInvalid ? tables::kTextInvalidFind
                                                                              : tables::kTextInvalidReplace));
    if (!compiled.block) return usageError("batch", args.table + ": " + tables::TableText(tables::kTextNoDataInGrid));

    TFileList list;
    std::string error;
    if (!CollectFiles(args.paths, args.walk, list, error)) return usageError("batch", error);
    for (const std::string& problem : list.Problems) std::cerr << "vrx batch: " << problem << "\n";

    TFileListSource source(list.Files);
    results::TResultsModel model;
    model.SetResultsMode(results::kReplaceRun);
    TRunPrinter printer(args.print);
    jobs::TResultsHost host(source, model);
    host.OnOutcome = [&printer](const jobs::TFileOutcome& outcome) { printer.Outcome(outcome); };
    batch::TBatchReplacer worker(host, std::move(table), std::move(*compiled.block), args.backup);
    batch::TOfficeBatchEngines documents(&worker.StopFlag(), args.backup);
    lobridge::TSuiteBatchEngines suiteDocuments(&worker.StopFlag(), args.backup, &documents);
    worker.SetDocumentEngines(&suiteDocuments);
    run(worker, printer, list);
    printer.Totals(model);

    bool reportFailed = false;
    if (!args.report.empty() && !model.WriteHtmlReport(args.report)) {
        std::cerr << "vrx batch: cannot write the report " << args.report << ": " << std::strerror(errno) << "\n";
        reportFailed = true;
    }
    if (worker.FinalState() == jobs::kFinalStopped) std::cerr << "vrx batch: stopped\n";
    const bool failed = printer.AnyFailed() || !list.Problems.empty() || reportFailed ||
                        worker.FinalState() == jobs::kFinalStopped;
    return failed ? kExitSomeFailed : kExitOk;
}

}  // namespace vrx::cli
