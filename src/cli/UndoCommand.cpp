// vrx undo: takes back the last run that changed files (replace, batch, move, delete to the
// trash), from its undo journal.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "undo/TakeBack.h"

#include <ctime>
#include <iostream>
#include <string>
#include <string_view>

namespace vrx::cli {

namespace {

// Reads the recorded undo runs, narrows them to one kind if asked, and then either prints them or
// takes back the first. Listing and taking back share the same filtered vector, so the top line of
// a listing is the run that the same command without --list would pick. Results go to standard
// output, while the summary and errors go to standard error, which keeps JSON output free of other
// text.
constexpr const char* kHelp =
    "Usage: vrx undo [--list] [--kind KIND] [--json]\n"
    "Takes back the last run that changed files: a replace or batch run (each changed file gets\n"
    "its old content back), a move (each file goes back), a delete to the trash (each file comes\n"
    "back from the trash). A file that was changed again after the run is left as it is and\n"
    "reported. The run's kept old contents are removed afterwards. Renames are taken back with\n"
    "'vrx rename --undo'.\n"
    "\n"
    "  --list        show the runs that can be taken back, newest first, and change nothing\n"
    "  --kind KIND   the last run of this kind: replace, batch, move or trash\n"
    "  --json        one JSON object per file\n"
    "\n"
    "Each file gives a line: restored or kept, the path, and for a kept file the reason.\n"
    "Exit status: 0 when every file was put back, 1 when some were not or nothing could be\n"
    "taken back, 2 for bad usage.\n"
    "\n"
    "Examples:\n"
    "  vrx undo --list\n"
    "  vrx undo --kind replace\n";

// Formats seconds since the epoch in the local time zone, as in "2024-05-01 09:30:00". That takes
// 20 bytes with the terminator, so the buffer has room to spare. The tm starts zeroed, so strftime
// reads defined values even if localtime_r fails.
std::string when(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

int undoCommand(int argc, char** argv)
{
    bool list = false, json = false;
    std::string kind;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return kExitOk;
        } else if (a == "--list") {
            list = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--kind") {
            // The bounds test comes before ++i, so a trailing --kind is a usage error instead of a
            // read past the arguments. The increment also keeps the loop from taking the value as
            // an option.
            if (i + 1 >= argc) return usageError("undo", "--kind needs replace, batch, move or trash");
            kind = argv[++i];
            // These words are compared with UndoKindName in the filter below, so they must match
            // its spelling exactly.
            if (kind != "replace" && kind != "batch" && kind != "move" && kind != "trash")
                return usageError("undo", "--kind needs replace, batch, move or trash");
        } else {
            return usageError("undo", "unknown argument '" + std::string(a) + "' (see 'vrx undo --help')");
        }
    }
    std::vector<undo::TUndoRun> runs = undo::ListUndoRuns();
    // Removing entries keeps the order of the rest, so the front is still the newest run of the
    // chosen kind.
    if (!kind.empty())
        std::erase_if(runs, [&](const undo::TUndoRun& r) { return undo::UndoKindName(r.journal.kind) != kind; });
    if (list) {
        // An empty vector prints nothing and still succeeds. JSON carries the start time as raw
        // seconds, while the plain line shows local time.
        for (const undo::TUndoRun& r : runs) {
            if (json)
                std::cout << "{\"kind\":" << jsonString(undo::UndoKindName(r.journal.kind)) << ",\"started\":"
                          << r.journal.started << ",\"files\":" << r.journal.files()
                          << ",\"complete\":" << (r.journal.done ? "true" : "false")
                          << ",\"journal\":" << jsonString(r.journalPath) << "}\n";
            else
                std::cout << undo::UndoKindName(r.journal.kind) << '\t' << when(r.journal.started) << '\t'
                          << r.journal.files() << " files\t" << (r.journal.done ? "complete" : "interrupted")
                          << '\t' << r.journalPath << '\n';
        }
        return kExitOk;
    }
    // Reached both when no run is recorded and when the filter removed them all.
    if (runs.empty()) {
        std::cerr << "vrx undo: nothing to take back\n";
        return kExitSomeFailed;
    }
    int restored = 0, kept = 0;
    // Just the front run is passed on, and it may be one marked interrupted, since nothing here
    // filters on done.
    for (const undo::TTakeBackResult& r : undo::TakeBack(runs.front())) {
        r.restored ? ++restored : ++kept;
        if (json)
            std::cout << "{\"path\":" << jsonString(r.path) << ",\"restored\":" << (r.restored ? "true" : "false")
                      << ",\"reason\":" << jsonString(r.reason) << "}\n";
        else
            std::cout << (r.restored ? "restored\t" : "kept\t") << r.path << (r.reason.empty() ? "" : "\t" + r.reason)
                      << '\n';
    }
    // If one of three files was changed again after the run, this reports 2 restored, 1 kept, and
    // the exit status is kExitSomeFailed.
    std::cerr << "undo " << undo::UndoKindName(runs.front().journal.kind) << " run of " << when(runs.front().journal.started)
              << ": " << restored << " restored, " << kept << " kept\n";
    return kept == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace vrx::cli
