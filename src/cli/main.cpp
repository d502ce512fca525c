// vrx: the engines and workers of Vornix for scripts and measurements.

#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace {

// Picks the command named by the first argument and hands over the rest of the command line. The
// help text and the dispatch both walk one table of these entries, so a new row appears in both.
// Help and version requests are answered before the table is searched, and the chosen command's
// return value becomes the exit status of the program.
struct Subcommand {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

// Row order is the order shown in the help.
constexpr Subcommand kSubcommands[] = {
    {"replace", vrx::cli::replaceCommand, "find and replace, insert, delete or count text in files"},
    {"batch", vrx::cli::batchCommand, "apply a replacement table to files"},
    {"rename", vrx::cli::renameCommand, "give files new names from a rename mask"},
    {"find", vrx::cli::findCommand, "find files by name, date, size, attributes, duplicates, content"},
    {"list", vrx::cli::listCommand, "print a folder as a panel shows it"},
    {"copy", vrx::cli::copyCommand, "copy files and folders"},
    {"move", vrx::cli::moveCommand, "move or rename files and folders"},
    {"delete", vrx::cli::deleteCommand, "delete files and folders, or move them to the trash"},
    {"undo", vrx::cli::undoCommand, "take back the last replace, batch, move or delete to the trash"},
};

void printHelp()
{
    std::cout << "Usage: vrx COMMAND [OPTIONS] PATH...\n\nCommands:\n";
    for (const Subcommand& s : kSubcommands) {
        // Pads names to ten columns: "delete" gets 4 spaces. A name longer than ten would wrap the
        // unsigned subtraction and make the string constructor throw.
        std::cout << "  " << s.name << std::string(10 - std::strlen(s.name), ' ') << s.summary << "\n";
    }
    std::cout << "\n'vrx COMMAND --help' lists the options of a command.\n"
                 "Exit status: 0 when no file failed, 1 when some failed, 2 for bad usage or bad input.\n"
                 "In --json output a byte of a name that is not UTF-8 is written as \\udcXX (XX its value),\n"
                 "as Python's surrogateescape reads it back.\n"
                 "\n"
                 "Examples:\n"
                 "  vrx replace --find colour --with color -r docs/\n"
                 "  vrx list ~/Downloads\n"
                 "  vrx find --name \"*.jpg\" -0 ~/Pictures | vrx copy --files-from - -0 ~/backup/\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // Prints the same help as --help but returns the usage status, so a script notices the absent
    // command.
    if (argc < 2) {
        printHelp();
        return vrx::cli::kExitUsage;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        printHelp();
        return vrx::cli::kExitOk;
    }
    if (first == "--version") {
        // VRX_VERSION must be a string literal macro, as it is joined to its neighbours at compile
        // time.
        std::cout << "vrx " VRX_VERSION "\n";
        return vrx::cli::kExitOk;
    }
    // For "vrx undo --list", undoCommand gets argc 2 with "undo" as argv[0], so its options start
    // at index 1.
    for (const Subcommand& s : kSubcommands)
        if (first == s.name) return s.run(argc - 1, argv + 1);
    std::cerr << "vrx: unknown command '" << first << "' (see 'vrx --help')\n";
    return vrx::cli::kExitUsage;
}
