// vrx list: a folder as a panel shows it, rows in display order, columns 0 to 4 by tabs.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "panels/CellText.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "panels/PanelState.h"
#include "panels/Sorting.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace vrx::cli {

namespace {

// Reads one folder into a panel state, sorts it and writes its rows to standard output, as
// tab-separated cells or as NUL-ended paths. listCommand gathers the options and then sets up the
// state step by step: InitState, the sort kind, SetPath, ReadNode and SortNode, each building on
// the one before. The rows are appended to the Output buffer, which goes out in blocks and is
// flushed before the final check for write errors.
constexpr const char* kListHelp =
    "Usage: vrx list [--sort name|ext|size|date|plain] [--reverse] [--mask MASKS] [--hidden] [-0] FOLDER\n"
    "\n"
    "Prints FOLDER as a file panel shows it: the parent row \"[..]\" when there is one, then one\n"
    "line per entry in display order with the name, extension, size, date and attributes\n"
    "separated by tabs. Folders come first, shown as [name], in name order.\n"
    "\n"
    "  --sort KEY     name (name, extension), ext (extension, name), size (size, name,\n"
    "                 extension), date (time, name, extension) or plain (names only, folders\n"
    "                 and files mixed); without it, names only\n"
    "  --reverse      reverse the order of the files\n"
    "  --mask MASKS   list only files matching the masks, e.g. \"*.txt;*.md\" (folders always)\n"
    "  --hidden       list hidden and system entries too\n"
    "  -0, --null     only the path of each entry, ended by a NUL byte, in the same order and\n"
    "                 without the parent row (for xargs -0 and --files-from with -0)\n"
    "\n"
    "Examples:\n"
    "  vrx list --sort size ~/Downloads\n"
    "  vrx list --mask \"*.txt\" --reverse docs/\n";

// Replaces the whole kind on a known word and leaves it alone on an unknown one. The reverse bit
// is not handled here; listCommand adds it once all options are read.
bool sortKindOf(std::string_view word, std::uint32_t& kind)
{
    if (word == "name") kind = panels::kSortByName;
    else if (word == "ext") kind = panels::kSortByExt;
    else if (word == "size") kind = panels::kSortBySize;
    else if (word == "date") kind = panels::kSortByTime;
    else if (word == "plain") kind = panels::kSortPlainName;
    else return false;
    return true;
}

// A relative folder is joined to the current one and then tidied as text: "docs/../src/" under
// /home/x becomes /home/x/src. The root keeps its slash.
std::string absoluteFolder(const std::string& folder)
{
    std::filesystem::path path(folder);
    if (!path.is_absolute()) {
        std::error_code error;
        path = std::filesystem::current_path(error) / path;
    }
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Output in large blocks: a hundred thousand lines must not cost a hundred thousand writes.
class Output {
public:
    // Writes what is still buffered when the function is left early.
    ~Output() { flush(); }
    // Rows are appended straight to the buffer, so the caller has to call maybeFlush after each
    // one to keep it from growing without limit.
    std::string& text() { return text_; }
    void maybeFlush()
    {
        // The limit is 1 MiB, tested after a complete row, so the buffer may run over it by the
        // length of that row.
        if (text_.size() >= (1u << 20)) flush();
    }
    void flush()
    {
        if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), stdout);
        text_.clear();
    }

private:
    std::string text_;
};

}  // namespace

int listCommand(int argc, char** argv)
{
    std::uint32_t kind = 0;
    bool reverse = false;
    bool nul = false;
    std::string masks = "*.*";
    std::uint32_t options = 0;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kListHelp;
            return kExitOk;
        }
        if (arg == "--sort" || arg == "--mask") {
            if (i + 1 >= argc) return usageError("list", std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--mask")
                masks = value;
            else if (!sortKindOf(value, kind))
                return usageError("list", "unknown sort key '" + std::string(value) + "' (name, ext, size, date, plain)");
        } else if (arg == "--reverse") {
            // Toggles, so giving --reverse twice restores the normal order.
            reverse = !reverse;
        } else if (arg == "-0" || arg == "--null") {
            nul = true;
        } else if (arg == "--hidden") {
            options |= panels::kOptionShowHidden;
        } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
            // A lone "-" does not end up here; it is taken as a folder name.
            return usageError("list", "unknown option '" + std::string(arg) + "' (see 'vrx list --help')");
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return usageError("list", "one folder only");
        }
    }
    if (folder.empty()) return usageError("list", "no folder given (see 'vrx list --help')");
    // Done after the loop because sortKindOf overwrites kind: this way --reverse works before or
    // after --sort, and without it too.
    if (reverse) kind ^= panels::kSortReverse;

    const std::string path = absoluteFolder(folder);
    panels::TstateOfBrowser state;
    panels::InitState(state, 1, 300, masks, 10000);
    state.KindOfSort = kind;
    if (!panels::SetPath(state, path)) return usageError("list", "not a folder: " + folder);
    // A panel shows an unreadable folder as empty; a script deserves to be told.
    if (DIR* probe = os::opendir(path.c_str())) {
        // The folder is opened only to see whether it can be, so the handle is closed at once.
        os::closedir(probe);
    } else {
        // errno still holds the reason opendir failed. The message shows the folder as typed, not
        // the absolute path.
        return usageError("list", "cannot read " + folder + ": " + std::strerror(errno));
    }
    if (!panels::ReadNode(state, 1, panels::kListAllFolders, options))
        return usageError("list", "cannot read " + folder);
    panels::SortNode(state, 1, state.KindOfSort);

    const panels::CellContext context;
    Output out;
    std::string& text = out.text();
    const int rows = state.node(1).EntryCount;
    // Position 0 is the parent row and entries start at 1. The parent row is shown only when the
    // folder has a depth above 0, and is left out with -0, where each record must be the path of
    // an entry.
    const int firstPosition = state.node(1).Depth > 0 && !nul ? 0 : 1;
    for (int position = firstPosition; position <= rows; ++position) {
        if (nul) {
            text += panels::EntryPath(state, state.entry(state.EntryAt(1, position)));
            // Appended as a character: the string literal "\0" would count as empty and add
            // nothing.
            text += '\0';
            out.maybeFlush();
            continue;
        }
        for (int column = panels::kCellName; column <= panels::kCellAttributes; ++column) {
            // The tab goes before each cell but the first, so five columns give four tabs and no
            // trailing one.
            if (column > 0) text += '\t';
            panels::AppendCellText(text, column, 1, position, state, context);
        }
        text += '\n';
        out.maybeFlush();
    }
    out.flush();
    // The writes in Output are not checked one by one, but a failed one leaves the stream's error
    // flag set. Testing it after the last flush therefore catches a failure at any point, such as
    // a full disk.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : usageError("list", "cannot write the listing");
}

}  // namespace vrx::cli
