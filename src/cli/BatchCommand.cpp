// vrx batch: a whole replacement table (.rtbl, .csv) over files, with file macros.

#include "jobs/BatchReplacer.h"
#include "jobs/OfficeBatchEngines.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunCommand.h"
#include "lobridge/SuiteEngines.h"
#include "lobridge/SuiteTableSource.h"
#include "platform/CodePage.h"
#include "tables/LoadTable.h"
#include "tables/TableCompiler.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <string_view>

namespace vrx::cli {

namespace {

// parse() below handles --help, --table, the two code page options and --detect-utf16 itself; the
// other options go through TakeFileRunOption, so a change there has to be matched in this text.
constexpr const char* kUsage =
    "Usage: vrx batch --table FILE [OPTIONS] PATH...\n"
    "Apply every find/replace pair of a table to files in one pass per file.\n"
    "\n"
    "  --table FILE       the table: a .rtbl table file, or a .csv file (find, replace, options);\n"
    "                     a stream handed over as /dev/fd/N, as <(...) gives, is read to its end,\n"
    "                     a named pipe is refused\n"
    "  --backup           keep the old content as NAME.bak (or .bak0, .bak1, ...)\n"
    "  -n, --dry-run      change nothing: each file is worked on as a private copy and reported\n"
    "                     as the real run would report it\n"
    "  --diff             with the dry run, print the changes as a unified diff on standard\n"
    "                     output (for patch -p0; the file lines go to standard error)\n"
    "  --no-undo          keep no way back (by default 'vrx undo' can take the run back)\n"
    "  -r                 walk folders\n"
    "  --mask MASKS       with -r: only files matching these ;-separated masks (\"*.txt;*.md\")\n"
    "  --files-from FILE  also the paths listed in FILE, one per line (- for standard input)\n"
    "  -0, --null         the names of that list end with NUL bytes (as vrx find -0 writes them)\n"
    "  --json             one JSON object per file, then one with the totals\n"
    "  --report FILE      save the results as an HTML report\n"
    "  --quiet            print only the totals\n"
    "  --code-page CP     files without a byte-order mark are text in the 8-bit code page CP (an\n"
    "                     iconv name such as WINDOWS-1251): they are read and written back in it\n"
    "  --dos-code-page CP the same for a DOS code page (for example CP850)\n"
    "  --detect-utf16     also treat files that look like UTF-16 without a byte-order mark as UTF-16\n"
    "\n"
    "A plain file that starts with a UTF-8, UTF-16LE or UTF-16BE byte-order mark is searched and\n"
    "changed in its own encoding and keeps its mark; other files are matched byte for byte.\n"
    "\n"
    "Each file gives a line: status, count, size before, size after, path (tab-separated);\n"
    "a failed line ends with the reason when one is known (JSON: \"reason\" and \"errno\").\n"
    "Exit status: 0 when every file was successful or unchanged, 1 otherwise, 2 for bad usage\n"
    "or a table that cannot be used.\n"
    "\n"
    "Examples:\n"
    "  vrx batch --table fixes.rtbl --backup -r letters/\n"
    "  vrx batch --table fixes.rtbl --json notes.txt\n";

// An empty table or codePage means the option was not given, because parse() refuses an empty
// table name.
struct Arguments {
    std::string table;
    std::string codePage;
    bool detectUtf16 = false;
    TFileRunArguments run;
};

// Returns no value when the command should go on. A value is the exit status to leave with at
// once, and it may be kExitOk, as after --help.
std::optional<int> parse(int argc, char** argv, Arguments& args)
{
    TArgumentScanner scanner(argc, argv, args.run.Paths);
    while (scanner.Next()) {
        const std::string_view arg = scanner.Option();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (arg == "--table") {
            if (!scanner.TakeValue(args.table) || args.table.empty())
                return usageError("batch", "--table needs a file name");
        } else if (arg == "--code-page" || arg == "--dos-code-page") {
            std::string page;
            // The page is tried here, so a name iconv does not know ends the command before the
            // table or a file is opened.
            if (!scanner.TakeValue(page) || !os::codePageIsUsable(page))
                return usageError("batch", std::string(arg) + " needs a code page iconv knows (for example WINDOWS-1251 or CP850)");
            // Both code page options share one field. Giving the same name twice is accepted, but
            // names are compared as typed, so CP850 followed by cp850 is refused.
            if (!args.codePage.empty() && args.codePage != page)
                return usageError("batch", "files without a mark can be in one code page only");
            args.codePage = page;
        } else if (arg == "--detect-utf16") {
            args.detectUtf16 = true;
        } else if (const auto taken = TakeFileRunOption("batch", scanner, args.run)) {
            // kExitOk means the option was taken and the loop goes on; another status ends the
            // command. An empty result means the option is not a file-run option either, and it
            // falls to the unknown-option error.
            if (*taken != kExitOk) return taken;
        } else {
            return UnknownOption("batch", arg);
        }
    }
    return std::nullopt;
}

}  // namespace

// Works in stages that each can end the command: arguments, table, compiled pairs, file list. The
// worker is built only once all of them have succeeded, so a bad table changes no file.
int batchCommand(int argc, char** argv)
{
    Arguments args;
    if (const auto exit = parse(argc, argv, args)) return *exit;
    if (args.table.empty()) return usageError("batch", "--table is required (see 'vrx batch --help')");
    if (const auto exit = CheckFileRunArguments("batch", args.run)) return *exit;

    tables::TReplacementTable table;
    // Has to come before LoadTable, so that the suite's reader is registered by the time the table
    // is read.
    lobridge::RegisterSuiteTableReader();
    const tables::TableError loadError = tables::LoadTable(args.table, table);
    if (!loadError.ok()) return usageError("batch", args.table + ": " + loadError.text);
    tables::CompileResult compiled = tables::CompileTable(table);
    // errorRow counts from 0 and is negative when no row is at fault; the message counts from 1,
    // so errorRow 0 is shown as "row 1".
    if (compiled.errorRow >= 0)
        return usageError("batch", args.table + ": row " + std::to_string(compiled.errorRow + 1) + ": " +
                                       tables::TableText(compiled.findInvalid ? tables::kTextInvalidFind
                                                                              : tables::kTextInvalidReplace));
    // Also guards the dereference of compiled.block further down.
    if (!compiled.block) return usageError("batch", args.table + ": " + tables::TableText(tables::kTextNoDataInGrid));

    TFileList list;
    if (const auto exit = CollectRunFiles("batch", args.run, list)) return *exit;

    TFileRun run(list, args.run.Print);
    // A dry run overrides --backup. This has to stay above the next three constructors, which each
    // take the value.
    args.run.Backup = args.run.Backup && !args.run.DryRun;
    // Takes over the table and the compiled block; neither local may be used after this line.
    batch::TBatchReplacer worker(run.Host, std::move(table), std::move(*compiled.block), args.run.Backup);
    // Both engine sets point at the worker's stop flag, so they are declared after the worker and
    // destroyed before it.
    batch::TOfficeBatchEngines documents(&worker.StopFlag(), args.run.Backup);
    lobridge::TSuiteBatchEngines suiteDocuments(&worker.StopFlag(), args.run.Backup, &documents);
    // The worker gets just the suite set, which was itself handed the address of the office set.
    worker.SetDocumentEngines(&suiteDocuments);
    worker.DetectUtf16WithoutMark = args.detectUtf16;
    worker.UnmarkedCodePage = args.codePage;
    // The diff printer and the quiet preview are passed to UsePreview by reference, so they live
    // in this scope, past the end of the run.
    std::optional<TDiffPrinter> diff;
    TQuietPreview quiet;
    UsePreview(worker, args.run, diff, run.Printer, quiet);
    const auto undo = MakeUndo(args.run, undo::UndoKind::Batch);
    // The worker gets a plain pointer; the local undo keeps ownership until after FinishUndo.
    worker.SetUndo(undo.get());
    RunWorker(worker, run, list, [] { return std::int64_t{0}; });
    // The undo record is closed once the worker is done and before the exit status is worked out.
    FinishUndo("batch", undo.get());
    return FinishRun("batch", args.run, list, run, worker.FinalState(), worker.Failure());
}

}  // namespace vrx::cli
