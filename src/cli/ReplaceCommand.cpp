// vrx replace: one find/replace request over files, with the Replacer's modes and options.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunCommand.h"
#include "engines/TextMatcher.h"
#include "jobs/OfficeEngines.h"
#include "jobs/Replacer.h"
#include "lobridge/SuiteEngines.h"
#include "platform/CodePage.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vrx::cli {

namespace {

// Turns one command line into a single replace job and runs it over a collected list of files. The
// parser fills one argument record, which is then checked, made into a job and joined with the
// file list; each of these stages can end the command with an exit status before a worker exists.
// Preview and undo are attached to the worker before the run starts, and the undo is finished
// before the closing report supplies the exit status.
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
    "  --regex            TEXT is a regular expression (PCRE2, as in Perl; ^ and $ match at each\n"
    "                     line's start and end, and a match may span lines); in the --with text\n"
    "                     $0 is the match, $1 ... its groups, ${name} a named group, $$ a \"$\"\n"
    "                     (modes replace, delete, before, after and count; plain files only)\n"
    "  --match-reach SIZE with --regex: how far one match may reach, in bytes or with k or M\n"
    "                     (default 1M); a file where a match would need more fails\n"
    "  --dos              texts in the DOS (OEM) character set\n"
    "  --dos-code-page CP the DOS code page for --dos, an iconv name (implies --dos; default\n"
    "                     from the locale: CP866 for Cyrillic ones, else CP437; CP850 for Western Europe)\n"
    "  --code-page CP     files without a byte-order mark are in the 8-bit code page CP (for example\n"
    "                     WINDOWS-1251): the texts are converted to it, as --dos does with the DOS page\n"
    "  --detect-utf16     also treat files that look like UTF-16 without a byte-order mark as UTF-16\n"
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
    "\n"
    "A plain file that starts with a UTF-8, UTF-16LE or UTF-16BE byte-order mark is searched and\n"
    "changed in its own encoding and keeps its mark; other files are matched byte for byte.\n"
    "\n"
    "Word (.docx .docm .dotx .dotm), Excel (.xlsx .xlsm) and PowerPoint (.pptx .ppsx .potx)\n"
    "files are changed inside the document, keeping its formatting. In workbooks, formula cells\n"
    "are found through their values and counted in count mode, but never changed. Older binary\n"
    "kinds (.doc .rtf .xls .xlsb .ppt ...) and .odt go through a headless LibreOffice started\n"
    "for the run; without it they fail with detail 99. Its search never matches words that only\n"
    "resemble the find text.\n"
    "\n"
    "Each file gives a line: status, count, size before, size after, path (tab-separated);\n"
    "a failed line ends with the reason when one is known (JSON: \"reason\" and \"errno\").\n"
    "Exit status: 0 when every file was successful or unchanged, 1 otherwise, 2 for bad usage.\n"
    "\n"
    "Examples:\n"
    "  vrx replace --find colour --with color -r --mask \"*.txt;*.md\" docs/\n"
    "  vrx replace --find TODO --mode count -r src/\n"
    "  vrx replace --find Draft --with Final --case --backup notes.txt\n"
    "  vrx replace --regex --find '(\\w+)@example\\.com' --with '$1@example.org' -r docs/\n";

// Scans the table for an exact, case-sensitive match, so "Count" gives an empty result, which the
// parser reports as an unknown mode.
std::optional<int> modeByName(std::string_view name)
{
    using namespace engines;
    // The same names are spelled out in the usage text and in the parser's unknown-mode message,
    // so a new row has to be added there as well.
    static constexpr std::pair<std::string_view, int> kModes[] = {
        {"replace", kModeReplace},   {"delete", kModeDelete},         {"before", kModeInsertBefore},
        {"after", kModeInsertAfter}, {"between", kModeInsertBetween}, {"head", kModeInsertToHead},
        {"foot", kModeInsertToFoot}, {"count", kModeJustFind},
    };
    for (const auto& [n, mode] : kModes)
        if (n == name) return mode;
    return std::nullopt;
}

// A size in bytes, or with k or M; at least 1k, at most 1024M.
bool parseReach(std::string_view text, std::size_t& out)
{
    // A unit of 1 also means "no suffix found". Both k and K are accepted but only a capital M:
    // "4m" keeps its letter, and the number check below then refuses it.
    std::size_t unit = 1;
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) unit = 1u << 10;
    if (!text.empty() && text.back() == 'M') unit = 1u << 20;
    if (unit != 1) text.remove_suffix(1);
    std::size_t value = 0;
    // from_chars skips no blanks and takes no plus sign, and it reports overflow as an error.
    // Requiring it to stop at the very end refuses "12x", and the empty test refuses a lone "k".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    // Dividing the limit instead of multiplying the value keeps the check itself from overflowing.
    // With M the limit is 2^30 / 2^20 = 1024, so 1024M passes and 1025M does not.
    if (value > (std::size_t{1} << 30) / unit) return false;
    out = value * unit;
    // The result is already stored when the lower bound is tested: "512" leaves 512 in out and
    // returns false. A caller must not use out after a failure; the parser ends the command then.
    return out >= 1024;
}

// Splits the options by who uses them: input describes the replacement and goes into the job,
// while run holds what the shared file-run helpers read, such as paths, backup, dry run and print
// settings.
struct Arguments {
    jobs::TReplaceInput input;
    bool haveFind = false;
    TFileRunArguments run;
};

// Parses into args; returns an exit status when the command should end at once.
std::optional<int> parse(int argc, char** argv, Arguments& args)
{
    TArgumentScanner scanner(argc, argv, args.run.Paths);
    while (scanner.Next()) {
        const std::string_view arg = scanner.Option();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (arg == "--find") {
            if (!scanner.TakeValue(args.input.Find)) return usageError("replace", "--find needs a text");
            args.haveFind = true;
        } else if (arg == "--with") {
            if (!scanner.TakeValue(args.input.Replace)) return usageError("replace", "--with needs a text");
        } else if (arg == "--ending") {
            if (!scanner.TakeValue(args.input.Ending)) return usageError("replace", "--ending needs a text");
        } else if (arg == "--match-reach") {
            std::string text;
            if (!scanner.TakeValue(text) || !parseReach(text, args.input.RegexReach))
                return usageError("replace", "--match-reach needs a size from 1k to 1024M (for example 64k or 4M)");
        } else if (arg == "--mode") {
            std::string name;
            if (!scanner.TakeValue(name)) return usageError("replace", "--mode needs a mode");
            const auto mode = modeByName(name);
            if (!mode)
                return usageError("replace", "unknown mode '" + name +
                                                 "' (replace, delete, before, after, between, head, foot, count)");
            args.input.Mode = *mode;
        } else if (const auto taken = TakeFileRunOption("replace", scanner, args.run)) {
            // A filled result means the shared helper recognised the option: kExitOk continues
            // with the next argument, and another status ends the command. An empty result falls
            // through to the replace-only options below.
            if (*taken != kExitOk) return taken;
        } else if (arg == "--case") {
            args.input.CaseSensitive = true;
        } else if (arg == "--whole-word") {
            args.input.WholeWord = true;
        } else if (arg == "--regex") {
            args.input.Regex = true;
        } else if (arg == "--dos") {
            args.input.DosCharset = true;
        } else if (arg == "--dos-code-page") {
            // The value has to be taken first, since the code page check reads the field that
            // TakeValue has just filled. This option and --code-page write the same field, so the
            // later one on the command line wins.
            if (!scanner.TakeValue(args.input.OemCodePage) || !os::codePageIsUsable(args.input.OemCodePage))
                return usageError("replace", "--dos-code-page needs a code page iconv knows (for example CP850)");
            args.input.DosCharset = true;
        } else if (arg == "--code-page") {
            if (!scanner.TakeValue(args.input.OemCodePage) || !os::codePageIsUsable(args.input.OemCodePage))
                return usageError("replace", "--code-page needs a code page iconv knows (for example WINDOWS-1251)");
            // Uses the same switch as --dos, because the texts are converted the same way and just
            // the code page differs.
            args.input.DosCharset = true;
        } else if (arg == "--detect-utf16") {
            args.input.DetectUtf16WithoutMark = true;
        } else {
            return UnknownOption("replace", arg);
        }
    }
    return std::nullopt;
}

}  // namespace

int replaceCommand(int argc, char** argv)
{
    Arguments args;
    // Tests whether a status is present, not its value: --help returns kExitOk and still has to
    // stop here.
    if (const auto exit = parse(argc, argv, args)) return *exit;
    // Checked after parsing, so the order of options doesn't matter. The head and foot modes need
    // the text too, as they insert it.
    if (!args.haveFind || args.input.Find.empty()) return usageError("replace", "--find needs a non-empty text");
    if (const auto exit = CheckFileRunArguments("replace", args.run)) return *exit;
    // A dry run drops the backup request even when --backup was given. This waits until all
    // options are read, because either one may come first.
    args.input.CreateBackup = args.run.Backup && !args.run.DryRun;

    jobs::TReplaceJob job;
    try {
        // Preparing the job before the files are collected means that a refused request ends
        // before any folder is walked. The message of the exception becomes the usage error;
        // exceptions of other types pass through.
        job = jobs::PrepareReplaceJob(args.input);
    } catch (const std::invalid_argument& e) {
        return usageError("replace", e.what());
    }

    TFileList list;
    if (const auto exit = CollectRunFiles("replace", args.run, list)) return *exit;

    // Has to exist before the worker, which is constructed with its Host; its Printer also serves
    // the preview.
    TFileRun run(list, args.run.Print);
    // The suite wrapper takes the built-in document factory as its argument, so the worker
    // receives one factory for both routes.
    jobs::TReplacer worker(run.Host, job, nullptr, lobridge::WithOfficeSuite(jobs::OfficeDocumentFactory));
    // Both preview objects are locals of this function, not of the setup helper, so they still
    // exist while the worker runs.
    std::optional<TDiffPrinter> diff;
    TQuietPreview quiet;
    UsePreview(worker, args.run, diff, run.Printer, quiet);
    const auto undo = MakeUndo(args.run, undo::UndoKind::Replace);
    // Ownership stays with this function; the worker gets a plain pointer. It must be set before
    // RunWorker, or the run would start without its undo journal.
    worker.SetUndo(undo.get());
    // Passed as a callback so that RunWorker gets the current value at each call instead of one
    // read before the start.
    RunWorker(worker, run, list, [&worker] { return worker.CurrentFileDone(); });
    FinishUndo("replace", undo.get());
    // The final state and failure are read here because they describe the run only once RunWorker
    // has returned.
    return FinishRun("replace", args.run, list, run, worker.FinalState(), worker.Failure());
}

}  // namespace vrx::cli
