// vrx rename: gives the files named on the command line new names from a rename mask, in the
// order given, or undoes the last rename.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunCommand.h"
#include "renamer/RenameUndo.h"
#include "renamer/Renamer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::cli {

namespace {

// Renames the given files from a mask, shows the planned names, or undoes the last run.
// renameCommand reads the options and branches: --undo goes to undo, which reports on the
// journal's lines; otherwise each path becomes a list entry, which is either planned only
// (--dry-run) or handed to a TRenamer. The renamer reports back through CommandLineHost, which
// prints, counts, draws the progress bar and passes on an interrupt. All three ways share fileLine
// for the text and Output for buffered writing, so buffered lines must be flushed before a message
// about the run goes to stderr.
constexpr std::string_view kCommand = "rename";

void printHelp()
{
    std::cout <<
        "Usage: vrx rename [OPTIONS] PATH...\n"
        "       vrx rename --undo [--json]\n"
        "\n"
        "Gives each PATH (file or folder) a new name from a rename mask. The files are numbered\n"
        "in the order given. Nothing is ever replaced: a new name that is taken fails.\n"
        "\n"
        "Options:\n"
        "  --name MASK      name mask (default \"[N]\")\n"
        "  --ext MASK       extension mask (default \"[E]\")\n"
        "  --start N        counter value of the first file (default 1)\n"
        "  --step N         added to the counter from one file to the next (default 1)\n"
        "  --digits N       minimum counter digits, 1 to 10 (default 1)\n"
        "  --search TEXT    text to replace in the new name (letter case ignored)\n"
        "  --replace TEXT   its replacement\n"
        "  --case MODE      unchanged, lower, upper, first (first letter upper case) or words\n"
        "                   (first letter of each word upper case); applies to the whole name\n"
        "  --files-from FILE\n"
        "                   also the paths listed in FILE, one per line (- for standard input),\n"
        "                   numbered after the PATHs given\n"
        "  -0, --null       the names of that list end with NUL bytes (as vrx find -0 writes them)\n"
        "  --dry-run        show the new names and the conflicts; move nothing\n"
        "  --json           one JSON object per file: \"old\", \"new\", \"status\" and, when the check\n"
        "                   found one, \"conflict\" (and \"error\" for a move that failed)\n"
        "  --undo           move every file of the last run that is still where the run put it\n"
        "                   back to its old name; the others are reported \"not found\"\n"
        "\n"
        "Mask tokens: [N] name, [E] extension, [F] folder name, [N2-5] characters 2 to 5,\n"
        "[N3,2] two characters from the third, [N-3-] the last three, [C] counter, [Y] [M] [D]\n"
        "year, month, day and [h] [m] [s] hour, minute, second of the last write (local time),\n"
        "[U] [L] [n] upper case, lower case, unchanged from here on. A \"/\" in the new name moves\n"
        "the file into subfolders, which are created. A negative counter keeps its minus sign in\n"
        "front of the zeros: -1 with three digits is \"-01\".\n"
        "\n"
        "Before anything moves the names are checked: two files with one new name, a new name\n"
        "that is taken by a file that keeps it, empty names, names longer than 255 bytes, \".\" and\n"
        "\"..\". vrx then goes ahead and the conflicting files fail (the program asks first); use\n"
        "--dry-run to see them. Renames that depend on each other (a->b while b->c, or a<->b)\n"
        "are carried out in an order that works. Each run keeps a journal for --undo.\n"
        "\n"
        "Output: one line per file: status, tab, old path, \" -> \", new name (then a tab and the\n"
        "conflict or the error, if any). The status is successful, unchanged or failed; with\n"
        "--dry-run planned, unchanged or conflict; with --undo successful, failed or not found.\n"
        "Exit status: 0 when no file failed, 1 when some failed (or, with --dry-run, had a\n"
        "conflict), 2 for bad usage or bad input (a path that does not exist: nothing moves).\n"
        "\n"
        "Examples:\n"
        "  vrx rename --name \"IMG_[C]\" --digits 4 --dry-run *.jpg\n"
        "  vrx rename --name \"[Y]-[M]-[D] [N]\" --case lower *.jpg\n"
        "  vrx rename --undo\n";
}

// The whole text must be one number that fits 32 bits. A minus sign is accepted, a plus sign or a
// blank is not. On a false result out may already be changed, as "12x" stores 12, so callers stop
// there.
bool parseInt32(std::string_view text, std::int32_t& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Matches the word exactly, letter case included, and leaves out untouched when there is no match.
bool parseCase(std::string_view text, std::int32_t& out)
{
    static constexpr std::pair<std::string_view, std::int32_t> kModes[] = {
        {"unchanged", kCaseUnchanged}, {"lower", kCaseLower}, {"upper", kCaseUpper},
        {"first", kCaseFirstUpper},    {"words", kCaseWordsUpper},
    };
    for (const auto& [name, mode] : kModes)
        if (text == name) {
            out = mode;
            return true;
        }
    return false;
}

// Gives "1 file" but "0 files" and "3 files".
std::string files(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

// A status without a case of its own reads as "failed", so a newly added one would show up as a
// failure until it gets its own word here.
std::string_view statusText(std::int32_t status)
{
    switch (status) {
    case kRenameSuccessful: return "successful";
    case kRenameUnchanged: return "unchanged";
    case kUndoNotFound: return "not found";
    default: return "failed";
    }
}

// Output is collected and written in large pieces: a run over many files prints many lines.
class Output {
public:
    // Writes the rest on every way out; the dry run relies on this, as it returns without a flush.
    ~Output() { flush(); }
    void line(const std::string& text)
    {
        buffer_ += text;
        buffer_ += '\n';
        if (buffer_.size() > 65536) flush();
    }
    void flush()
    {
        if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
        // Runs even with an empty buffer, so that after flush the lines have left stdio too and
        // messages on stderr follow them.
        std::fflush(stdout);
    }

private:
    std::string buffer_;
};

// Builds one result line for renames, dry runs and undo alike. JSON can carry both a conflict and
// an error; the plain line has a single last column, where a conflict takes the place of the
// error. extra is added to the error text only, so without an error it does not appear.
std::string fileLine(bool json, std::string_view status, const std::string& oldPath, const std::string& newName,
                     TRenameConflict conflict, int error, const std::string& extra = {})
{
    std::string text;
    if (json) {
        text = "{\"old\": " + jsonString(oldPath) + ", \"new\": " + jsonString(newName) +
               ", \"status\": " + jsonString(status);
        if (conflict != TRenameConflict::None) text += ", \"conflict\": " + jsonString(ConflictText(conflict));
        // An error of 0 means none, and the member is left out instead of being written empty.
        if (error != 0) text += ", \"error\": " + jsonString(std::strerror(error) + extra);
        text += "}";
        return text;
    }
    text.append(status).append("\t").append(oldPath).append(" -> ").append(newName);
    if (conflict != TRenameConflict::None) text.append("\t").append(ConflictText(conflict));
    else if (error != 0) text.append("\t").append(std::strerror(error)).append(extra);
    return text;
}

// Handles what the renamer reports during Execute. It keeps a reference to the Output, which
// therefore has to be declared before the host and outlive it.
class CommandLineHost : public TRenamerHost {
public:
    // The progress bar is enabled only for plain output.
    CommandLineHost(bool json, Output& out) : json_(json), out_(out), progress_(!json) {}

    // Returning true lets the run go ahead without asking. The bar is cleared first so the message
    // does not land in the middle of it.
    bool ConfirmConflicts(TRenamer&, const TRenamePlan& plan) override
    {
        progress_.clear();
        std::cerr << "vrx rename: " << plan.conflictCount << " file" << (plan.conflictCount == 1 ? "" : "s")
                  << " with a conflict will fail (see --dry-run)\n";
        return true;
    }
    void OnEntryResult(TRenamer& sender, const TRenameEntryResult& result) override
    {
        // listIndex is a position in the plan's items; the new name comes from there, as planned,
        // even when the move failed.
        const TPlannedRename& item = sender.plan().items[result.listIndex];
        // A failed file can end up under a name that is neither the old nor the new one. The line
        // then says where it was left, so that the user can find it.
        const std::string extra =
            result.status == kRenameFailed && result.finalPath != result.oldPath ? "; left as " + result.finalPath : "";
        out_.line(fileLine(json_, statusText(result.status), result.oldPath, item.newName, result.conflict,
                           result.error, extra));
        if (result.status == kRenameSuccessful) ++successful_;
        else if (result.status == kRenameUnchanged) ++unchanged_;
        else ++failed_;
    }
    // Kept only as the label for the next update of the progress bar.
    void OnLogLine(TRenamer&, const std::string& line) override { lastLine_ = line; }
    void OnStatus(TRenamer& sender, std::int32_t) override
    {
        // Between files: the one in hand has been moved (or put back) and is in the journal.
        if (interrupts_.Requested()) sender.Terminate();
        // Adds 1 to count the file in hand: with none handled out of ten, the bar is given 1 of
        // 10.
        progress_.update(static_cast<std::int64_t>(sender.handledCount()) + 1,
                         static_cast<std::int64_t>(sender.totalCount()), lastLine_);
    }

    // Call this once after Execute. It removes the bar and adds the totals line; with JSON the
    // totals are left out, so every line stays an object.
    void finish()
    {
        progress_.clear();
        if (!json_)
            out_.line(files(successful_ + unchanged_ + failed_) + ": " + std::to_string(successful_) +
                      " successful, " + std::to_string(unchanged_) + " unchanged, " + std::to_string(failed_) +
                      " failed");
    }
    std::size_t failed() const { return failed_; }

private:
    // Polled by OnStatus, so a request to stop takes effect between two files and does not cut a
    // move short.
    const TInterruptWatch interrupts_;
    bool json_;
    Output& out_;
    ProgressBar progress_;
    std::string lastLine_;
    std::size_t successful_ = 0, unchanged_ = 0, failed_ = 0;
};

// Puts the last run's files back and prints a line for each entry in the journal. When the journal
// is missing, damaged or unreadable it returns with a message and prints no file lines.
int undo(bool json)
{
    const std::string journal = DefaultJournalPath();
    const TUndoResult result = UndoLastRename(journal);
    switch (result.journal) {
    case TJournalRead::Ok: break;
    case TJournalRead::Missing: return usageError(kCommand, "there is no rename to undo");
    case TJournalRead::Damaged: return usageError(kCommand, "the undo journal is damaged: " + journal);
    case TJournalRead::Unreadable:
        return usageError(kCommand, "the undo journal cannot be read: " + journal + ": " + std::strerror(errno));
    }
    Output out;
    std::size_t failed = 0;
    for (const TUndoLine& line : result.lines) {
        out.line(fileLine(json, statusText(line.status), line.from, line.to, TRenameConflict::None, line.error));
        // "not found" counts as a failure here too, so one file that has since been moved away
        // makes the exit status 1.
        if (line.status != kRenameSuccessful) ++failed;
    }
    // The lines must be out before the error text below, which belongs after them.
    out.flush();
    if (!result.error.empty()) std::cerr << "vrx rename: " << result.error << "\n";
    return failed == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace

// Works in stages: options, the list of paths, entries for all of them, then the dry run or the
// real one. The return for a bad option or path comes before the renamer exists, so nothing has
// been moved by then.
int renameCommand(int argc, char** argv)
{
    std::string nameMask = "[N]", extMask = "[E]";
    TRenamerFileStructure settings;
    // Count as the Renamer window does unless told otherwise.
    settings.CounterStart = 1;
    settings.CounterStep = 1;
    bool dryRun = false, json = false, undoLast = false, nulSeparated = false;
    std::string filesFrom;
    std::vector<std::string> paths;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i) paths.emplace_back(argv[i]);
            break;
        }
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return kExitOk;
        }
        if (arg == "--dry-run") { dryRun = true; continue; }
        if (arg == "--json") { json = true; continue; }
        if (arg == "--undo") { undoLast = true; continue; }
        if (arg == "-0" || arg == "--null") { nulSeparated = true; continue; }
        // Only a double dash marks an option at this point, so "-" and "-photo.jpg" are taken as
        // paths. The short options -h and -0 were handled above.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            paths.emplace_back(arg);
            continue;
        }
        // Options with a value: "--name MASK" or "--name=MASK".
        std::string_view option = arg;
        std::string value;
        // Splits at the first "=", so "--search=a=b" searches for "a=b". This form also allows an
        // empty value.
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            option = arg.substr(0, equals);
            value = std::string(arg.substr(equals + 1));
        } else {
            // Checked before the next argument is taken, so an unknown option is reported as such
            // and does not swallow a path. An option added here needs a branch in the chain below
            // as well; the "=" form skips this table and relies on that chain alone.
            static constexpr std::string_view kWithValue[] = {"--name", "--ext", "--start", "--step", "--digits",
                                                              "--search", "--replace", "--case", "--files-from"};
            bool known = false;
            for (const std::string_view o : kWithValue) known = known || o == option;
            if (!known) return usageError(kCommand, "unknown option '" + std::string(arg) + "' (see --help)");
            if (i + 1 >= argc) return usageError(kCommand, std::string(option) + " needs a value");
            value = argv[++i];
        }
        if (option == "--name") nameMask = value;
        else if (option == "--ext") extMask = value;
        else if (option == "--search") settings.SearchText = value;
        else if (option == "--replace") settings.ReplaceText = value;
        else if (option == "--files-from") {
            // An empty filesFrom stands for "option not given" further down, so an empty name has
            // to be refused here.
            if (value.empty()) return usageError(kCommand, "--files-from needs a file name (- for standard input)");
            filesFrom = value;
        }
        else if (option == "--start") {
            if (!parseInt32(value, settings.CounterStart)) return usageError(kCommand, "--start needs a whole number");
        } else if (option == "--step") {
            if (!parseInt32(value, settings.CounterStep)) return usageError(kCommand, "--step needs a whole number");
        } else if (option == "--digits") {
            // Parsing comes first, then the range: "0" and "11" are numbers but are still refused.
            if (!parseInt32(value, settings.CounterDigits) || settings.CounterDigits < 1 || settings.CounterDigits > 10)
                return usageError(kCommand, "--digits needs a number from 1 to 10");
        } else if (option == "--case") {
            if (!parseCase(value, settings.CaseMode))
                return usageError(kCommand, "--case must be unchanged, lower, upper, first or words");
        } else {
            return usageError(kCommand, "unknown option '" + std::string(option) + "' (see --help)");
        }
    }

    if (undoLast) {
        // --files-from is refused along with the paths and --dry-run, because the journal alone
        // decides which files go back.
        if (!paths.empty() || dryRun || !filesFrom.empty())
            return usageError(kCommand, "--undo takes no paths and no --dry-run");
        return undo(json);
    }
    if (nulSeparated && filesFrom.empty()) return usageError(kCommand, "-0 goes with --files-from");
    if (!filesFrom.empty()) {
        std::string error;
        // paths already holds the names from the command line, so the listed ones are numbered
        // after them.
        if (!readNameList(filesFrom, nulSeparated, paths, error)) return usageError(kCommand, error);
        if (paths.empty()) return kExitOk;   // a search that found nothing leaves nothing to rename
    }
    if (paths.empty()) return usageError(kCommand, "no files given (see --help)");
    settings.Mask = MakeRenameMask(nameMask, extMask);
    // Replacing is switched on by the search text alone; --replace without --search has no effect.
    settings.SearchEnabled = !settings.SearchText.empty();

    // Every path must be there before anything moves.
    std::error_code noFolder;
    // Fetched once and used for every entry, so all relative paths are resolved against the same
    // folder.
    const std::string currentFolder = std::filesystem::current_path(noFolder).string();
    TRenameList list;
    list.reserve(paths.size());
    for (const std::string& path : paths) {
        TRenameEntry entry;
        // The first path that cannot be used ends the command, even if the ones before it were
        // fine.
        if (!MakeRenameEntry(path, entry, currentFolder))
            return usageError(kCommand, "cannot use '" + path + "': " + std::strerror(errno));
        // Numbers the entries from 1: the list is still empty for the first path, so 0 + 1 gives
        // 1.
        entry.sourceIndex = static_cast<std::int32_t>(list.size() + 1);
        list.push_back(std::move(entry));
    }

    Output out;
    if (dryRun) {
        // Only the plan is made; without a TRenamer there is nothing that would carry it out.
        const TRenamePlan plan = PlanRenames(list, settings);
        for (const TPlannedRename& item : plan.items) {
            // A conflict is tested first, so an item that is both in conflict and unchanged is
            // shown as a conflict and agrees with the exit status.
            const std::string_view status = item.conflict != TRenameConflict::None ? "conflict"
                                            : item.unchanged                       ? "unchanged"
                                                                                   : "planned";
            out.line(fileLine(json, status, item.oldPath, item.newName, item.conflict, 0));
        }
        if (!json)
            out.line(files(plan.items.size()) + ": " + std::to_string(plan.changeCount) +
                     " to rename, " + std::to_string(plan.conflictCount) + " with a conflict");
        return plan.conflictCount == 0 ? kExitOk : kExitSomeFailed;
    }

    CommandLineHost host(json, out);
    // The list is moved into the renamer and must not be used after this. The host is declared
    // first, so it is still there for the callbacks.
    TRenamer renamer(std::move(list), host, settings);
    const bool stopped = renamer.Execute() == kOutcomeStopped;
    // The order counts: finish adds the totals to the buffer, flush writes them out, and only then
    // do the messages on stderr follow.
    host.finish();
    out.flush();
    if (!renamer.journalError().empty()) std::cerr << "vrx rename: " << renamer.journalError() << "\n";
    if (stopped) std::cerr << "vrx rename: stopped\n";
    // A stopped run returns 1 even when no file failed, since some files may not have been
    // reached.
    return host.failed() == 0 && !stopped ? kExitOk : kExitSomeFailed;
}

}  // namespace vrx::cli
