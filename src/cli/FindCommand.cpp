// vrx find: the Finder's search from the command line. Folders are searched as the Finder
// searches its search paths; results print as each folder is committed (one path per line, or
// one JSON object per line), duplicates at the end, group by group.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/MatchingLines.h"
#include "core/FileTimes.h"
#include "engines/RegexSearch.h"
#include "finder/Finder.h"
#include "finder/FinderCriteria.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "platform/CodePage.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <memory>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vrx::cli {

namespace {

// Turns the command line into finder criteria, runs one finder over the given folders and writes
// what it finds to standard output. findCommand fills the criteria through the parse helpers,
// refuses bad combinations before any search starts, then sets up the Printer and calls Execute.
// During Execute the finder calls back into the Printer, which writes each committed folder's
// entries at once. With --duplicates the Printer holds back, and findCommand walks node 1
// afterwards, because groups are read only when the search is over. The Printer also keeps the
// last status text and the count of unreadable folders, which decide the closing line and the exit
// status.
constexpr const char* kHelp =
    "Usage: vrx find [OPTIONS] PATH...\n"
    "Searches the folders PATH... (and their sub-folders) as the Finder does and prints the\n"
    "results, one path per line, folder by folder.\n"
    "\n"
    "  --name MASKS           name masks separated by ';' (for example \"*.txt;*.md\"); all names when empty\n"
    "  --text TEXT            keep only files that contain TEXT (in the 8-bit code page, UTF-16LE, UTF-16BE or UTF-8)\n"
    "  --code-page CP         the 8-bit code page TEXT is also looked for in, an iconv name\n"
    "                         (default WINDOWS-1252; for example WINDOWS-1251, ISO-8859-2, KOI8-R, CP850)\n"
    "  --case                 letter case matters in TEXT\n"
    "  --regex                TEXT is a regular expression (PCRE2, as in Perl; ^ and $ at each line's\n"
    "                         start and end), looked for in each file as UTF-8 text (not UTF-16);\n"
    "                         a match may reach at most 1 MiB. With --lines each line is matched\n"
    "                         on its own, and a file whose only match spans lines gives its path\n"
    "                         alone\n"
    "  --phrase | --or | --and\n"
    "                         TEXT is one phrase (default), or words of which any / all must occur\n"
    "  --newer N UNIT         written in the last N hours|days|weeks|months|years\n"
    "  --between FIRST LAST   written between two days, YYYY-MM-DD, both whole days included\n"
    "  --size =N|<N|>N        size equal to, less or more than N bytes; Nk and NM compare whole\n"
    "                         kilobytes or megabytes (the size rounded down: 2000 bytes is 1k)\n"
    "  --attr FLAGS           +x requires, -x excludes an attribute: a archive, r read-only, h hidden,\n"
    "                         s system, d directory (for example +a-r)\n"
    "  --duplicates KIND      only files that have duplicates: name, size, name,size or content\n"
    "  --no-recurse           only the folders given, not their sub-folders\n"
    "  --hidden               also hidden and system files and folders\n"
    "  --threads N            threads that read file contents (default: the processor count, at most 4)\n"
    "  --lines                with --text: each line that holds TEXT as path:line:text, as grep -n\n"
    "                         writes it (with --json: \"path\", \"line\", \"text\"); a file found\n"
    "                         only in UTF-16 or inside a document gives its path alone\n"
    "  -0, --null             end each path with a NUL byte instead of a line break (for xargs -0\n"
    "                         and --files-from with -0); no empty line between duplicate groups\n"
    "  --json                 one JSON object per result\n"
    "\n"
    "Duplicates print group by group, with an empty line between groups. The last line, on\n"
    "stderr, counts the results. Exit status: 0 done, 1 when a folder could not be read, 2 bad usage.\n"
    "\n"
    "Examples:\n"
    "  vrx find --name \"*.txt;*.md\" --size \">1k\" docs/\n"
    "  vrx find --text invoice --newer 2 weeks ~/Documents\n"
    "  vrx find --duplicates content ~/Pictures\n"
    "  vrx find --text TODO --lines src/\n"
    "  vrx find --regex --text 'TODO|FIXME' --lines src/\n";

// Succeeds only when the whole text is one unsigned decimal number: from_chars stops at the first
// foreign character, so "12x" leaves end short of the text's end, and a sign, a leading blank or a
// value beyond 64 bits fails too. A false result can still have changed out, as "12x" stores 12.
bool parseNumber(std::string_view text, std::uint64_t& out)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Fills only year, month and day; the time fields are left for the caller to set. "2024-02-05"
// gives 2024, 2 and 5.
bool parseDay(std::string_view text, LocalDateTime& out)
{
    std::uint64_t y = 0, m = 0, d = 0;
    // The length test must come first: it keeps the two index reads and the substr calls below
    // inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!parseNumber(text.substr(0, 4), y) || !parseNumber(text.substr(5, 2), m) || !parseNumber(text.substr(8, 2), d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    out.year = static_cast<int>(y);
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    return true;
}

// The position in the table is the result and goes into the criteria as notOlderUnit, so the order
// of the rows matters: hours are 0, weeks 2, years 4. Singular and plural both match; -1 means an
// unknown word.
int unitIndex(std::string_view unit)
{
    const char* names[][2] = {{"hours", "hour"}, {"days", "day"}, {"weeks", "week"}, {"months", "month"}, {"years", "year"}};
    for (int i = 0; i < 5; ++i)
        if (unit == names[i][0] || unit == names[i][1]) return i;
    return -1;
}

// Takes a sign, a number and an optional unit: ">10k" becomes MoreThan, Kilobytes, 10. The
// criteria are changed as the text is read, so after a false result they are half set and the
// caller must give up, as findCommand does.
bool parseSize(std::string_view text, finder::FinderCriteria& c)
{
    // One sign and at least one more character, so text.back() still has something to read once
    // the sign is removed.
    if (text.size() < 2) return false;
    switch (text[0]) {
    case '=': c.sizeSign = finder::SizeSign::Equal; break;
    case '<': c.sizeSign = finder::SizeSign::LessThan; break;
    case '>': c.sizeSign = finder::SizeSign::MoreThan; break;
    default: return false;
    }
    text.remove_prefix(1);
    c.sizeUnit = finder::SizeUnit::Bytes;
    if (text.back() == 'k' || text.back() == 'K') c.sizeUnit = finder::SizeUnit::Kilobytes;
    // Only a capital M is a unit. "=5m" stays in bytes, and parseNumber then refuses it for the
    // "m" left at the end.
    if (text.back() == 'M') c.sizeUnit = finder::SizeUnit::Megabytes;
    // The unit letter has to go before the number is parsed. For ">k" nothing is left, which
    // parseNumber refuses as empty.
    if (c.sizeUnit != finder::SizeUnit::Bytes) text.remove_suffix(1);
    c.fileSize = true;
    return parseNumber(text, c.sizeValue);
}

// Reads the text two characters at a time: "+a-r" checks archive and unchecks readOnly. A letter
// that is not named keeps the box it had, and for a letter given twice the last sign counts. The
// even length demanded at the start keeps text[i + 1] in range.
bool parseAttributes(std::string_view text, finder::FinderCriteria& c)
{
    if (text.empty() || text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (text[i] != '+' && text[i] != '-') return false;
        const finder::AttributeBox box = text[i] == '+' ? finder::AttributeBox::Checked : finder::AttributeBox::Unchecked;
        switch (text[i + 1]) {
        case 'a': c.archive = box; break;
        case 'r': c.readOnly = box; break;
        case 'h': c.hidden = box; break;
        case 's': c.system = box; break;
        case 'd': c.directory = box; break;
        default: return false;
        }
    }
    return true;
}

// Splits the kind at its commas and sets one flag for each part. For "name,size" the parts start
// at 0 and 5; the next start would be 10, past the length 9, and the loop ends.
bool parseDuplicates(std::string_view kind, finder::FinderCriteria& c)
{
    c.duplicates = true;
    // Clears the three flags first, so a second --duplicates replaces the first instead of adding
    // to it.
    c.sameName = c.sameSize = c.sameContent = false;
    size_t start = 0;
    // The comparison includes the end of the text, so an empty kind or a trailing comma yields an
    // empty part, which is refused.
    while (start <= kind.size()) {
        // Without another comma find returns npos; min turns that into the text's length, so that
        // start ends up just past it and the loop stops.
        const size_t comma = std::min(kind.find(',', start), kind.size());
        const std::string_view part = kind.substr(start, comma - start);
        if (part == "name") c.sameName = true;
        else if (part == "size") c.sameSize = true;
        else if (part == "content") c.sameContent = true;
        else return false;
        start = comma + 1;
    }
    return true;
}

// Works on the text of the path alone: "." and ".." are resolved without looking at links.
// Trailing slashes are dropped, so "docs/" and "docs" give one result, while the root keeps its
// single "/".
std::string absoluteFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::path p = std::filesystem::absolute(path, ignored).lexically_normal();
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Receives the finder's callbacks and writes the results. findCommand sets lines_ and duplicates_
// directly before Execute and reads status_ and unreadable_ after it.
class Printer final : public finder::FinderHost {
public:
    // setvbuf has to run before anything else is done with stdout, so the Printer is built before
    // the first result is written. The 64 KiB block buffer saves a write per line, but it also
    // means that stdout must be flushed before anything goes to stderr, or the two would appear
    // out of order.
    Printer(bool json, char end) : json_(json), end_(end) { std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); }

    void rowCountChanged(int, int) override {}
    // Each text replaces the one before; what is left after Execute is the closing line on stderr.
    void statusTextChanged(const std::string& text) override { status_ = text; }
    void folderUnreadable(const std::string& path, int error) override
    {
        std::fflush(stdout);
        std::cerr << "vrx find: cannot read the folder " << path << ": " << std::strerror(error) << "\n";
        ++unreadable_;
    }
    void nodeCommitted(const panels::TstateOfBrowser& results, int node) override
    {
        // Duplicate groups can span folders, so nothing is printed folder by folder; findCommand
        // prints them after Execute.
        if (duplicates_) return;
        const panels::TFolderNode& folder = results.node(node);
        // Entry positions count from 1, so EntryCount itself is the last valid one.
        for (int position = 1; position <= folder.EntryCount; ++position)
            print(results, results.entry(results.EntryAt(node, position)), -1);
    }

    // Writes one result. With --lines a file's matching lines take the place of its path; when it
    // has none, the path alone is written. group is -1 outside duplicate groups, and only a number
    // from 0 up appears in the JSON.
    void print(const panels::TstateOfBrowser& results, const panels::TFileEntry& e, int group)
    {
        const std::string path = panels::EntryPath(results, e);
        // An unset lines_ tests as false, so without --lines this block is skipped. Folders have
        // no lines and go straight to the path output.
        if (lines_ && !e.IsFolder()) {
            const long printed = PrintMatchingLines(path, lines_, json_, stdout);
            if (printed > 0) return;
            // A read that fails partway also ends here, possibly after some lines were already
            // written. unreadable_ counts folders only, so this file does not change the exit
            // status.
            if (printed < 0) {
                std::fflush(stdout);
                std::cerr << "vrx find: cannot read " << path << ": " << std::strerror(errno) << "\n";
                return;
            }
            // The file was found but no single line passed, for example when a regular expression
            // matches only across a line break. JSON gets an object with just the path here; plain
            // output falls through to the path below.
            if (json_) {
                const std::string line = "{\"path\":" + jsonString(path) + "}\n";
                std::fwrite(line.data(), 1, line.size(), stdout);
                return;
            }
        }
        if (!json_) {
            std::fwrite(path.data(), 1, path.size(), stdout);
            // The end character is written separately because it may be NUL, which a C string
            // could not carry.
            std::fputc(end_, stdout);
            return;
        }
        std::string line = "{\"path\":" + jsonString(path) + ",\"folder\":" + (e.IsFolder() ? "true" : "false") +
                           ",\"size\":" + std::to_string(e.Size) + ",\"modified\":" +
                           jsonString(FileTimeToText(e.WriteTime)) + ",\"attributes\":" + std::to_string(e.Attributes);
        if (group >= 0) line += ",\"group\":" + std::to_string(group);
        line += "}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }

    bool json_;
    char end_;
    TLineTest lines_;   // set with --lines
    bool duplicates_ = false;
    std::string status_;
    int unreadable_ = 0;
};

}  // namespace

// Parses and checks everything first, so a usage error returns before the search has started or a
// result has been printed.
int findCommand(int argc, char** argv)
{
    finder::FinderCriteria c;
    c.searchFor.clear();   // all names unless --name says otherwise
    bool json = false;
    bool nul = false;
    bool lines = false;
    bool regex = false;
    bool hidden = false;
    int threads = finder::TFinder::DefaultScanThreads();
    std::vector<std::string> paths;
    // Remembers that a mode was named, since Phrase in the criteria could also be the default.
    bool modeGiven = false;
    std::string codePage = os::kDefaultAnsiCodePage;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Looks k arguments ahead without moving i and gives null past the end. Options check
        // their values through it first and advance i only once these are accepted.
        auto value = [&](int k = 1) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return kExitOk;
        } else if (a == "--name") {
            if (!value()) return usageError("find", "--name needs masks");
            c.searchFor = argv[++i];
        } else if (a == "--text") {
            if (!value()) return usageError("find", "--text needs a text");
            c.findText = true;
            c.textToFind = argv[++i];
        } else if (a == "--code-page") {
            if (!value() || !os::codePageIsUsable(argv[i + 1]))
                return usageError("find", "--code-page needs a code page iconv knows (for example WINDOWS-1251 or CP850)");
            codePage = argv[++i];
        } else if (a == "--case") {
            c.caseSensitive = true;
        } else if (a == "--phrase" || a == "--or" || a == "--and") {
            if (modeGiven) return usageError("find", "give only one of --phrase, --or and --and");
            modeGiven = true;
            c.termsMode = a == "--phrase" ? finder::TermsMode::Phrase : a == "--or" ? finder::TermsMode::Or : finder::TermsMode::And;
        } else if (a == "--newer") {
            std::uint64_t amount = 0;
            // value(2) is tested first, so both argv reads are within range. The upper limit keeps
            // the cast to int exact. "2 weeks" stores amount 2 and unit 2.
            if (!value(2) || !parseNumber(argv[i + 1], amount) || amount > 1000000 || unitIndex(argv[i + 2]) < 0)
                return usageError("find", "--newer needs a number and hours, days, weeks, months or years");
            c.notOlderThan = true;
            c.notOlderAmount = static_cast<int>(amount);
            c.notOlderUnit = unitIndex(argv[i + 2]);
            i += 2;
        } else if (a == "--between") {
            if (!value(2) || !parseDay(argv[i + 1], c.dateFirst) || !parseDay(argv[i + 2], c.dateEnd))
                return usageError("find", "--between needs two days as YYYY-MM-DD");
            c.dateBetween = true;
            // parseDay sets no time, so the range is widened here to whole days: from 00:00:00 on
            // the first to 23:59:59 on the last. The same day given twice covers that one day.
            c.dateFirst.hour = c.dateFirst.minute = c.dateFirst.second = 0;
            c.dateEnd.hour = 23;
            c.dateEnd.minute = c.dateEnd.second = 59;
            i += 2;
        } else if (a == "--size") {
            if (!value() || !parseSize(argv[i + 1], c))
                return usageError("find", "--size needs =N, <N or >N, N a number with an optional k or M");
            ++i;
        } else if (a == "--attr") {
            if (!value() || !parseAttributes(argv[i + 1], c))
                return usageError("find", "--attr needs +x or -x pairs, x one of a r h s d");
            ++i;
        } else if (a == "--duplicates") {
            if (!value() || !parseDuplicates(argv[i + 1], c))
                return usageError("find", "--duplicates needs name, size, name,size or content");
            ++i;
        } else if (a == "--no-recurse") {
            c.recurse = false;
        } else if (a == "--hidden") {
            hidden = true;
        } else if (a == "--threads") {
            std::uint64_t n = 0;
            if (!value() || !parseNumber(argv[i + 1], n) || n < 1 || n > 256)
                return usageError("find", "--threads needs a number from 1 to 256");
            threads = static_cast<int>(n);
            ++i;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--regex") {
            regex = true;
        } else if (a == "--lines") {
            lines = true;
        } else if (a == "-0" || a == "--null") {
            nul = true;
        } else if (a == "--") {
            // Everything after "--" is a path, even with a leading dash. The inner loop uses up
            // the arguments, which ends the outer one as well.
            for (++i; i < argc; ++i) paths.emplace_back(argv[i]);
        } else if (!a.empty() && a[0] == '-') {
            return usageError("find", "unknown option '" + std::string(a) + "' (see 'vrx find --help')");
        } else {
            paths.emplace_back(a);
        }
    }
    if (paths.empty()) return usageError("find", "no folder to search (see 'vrx find --help')");
    if (json && nul) return usageError("find", "give only one of --json and -0");
    std::shared_ptr<const engines::TRegex> pattern;
    if (regex) {
        if (!c.findText) return usageError("find", "--regex goes with --text");
        // An explicit --phrase is let through, as it says the same as the default.
        if (modeGiven && c.termsMode != finder::TermsMode::Phrase)
            return usageError("find", "--regex takes the text as one expression: not with --or or --and");
        engines::TRegexError error;
        pattern = engines::TRegex::Compile(c.textToFind, c.caseSensitive, false, error);
        if (!pattern)
            return usageError("find", "the regular expression does not compile at offset " + std::to_string(error.Offset) +
                                          ": " + error.Message);
    }
    // Matching lines end with a line break of their own, so -0 has nothing to act on here.
    if (lines && (!c.findText || nul || c.duplicates))
        return usageError("find", "--lines goes with --text, and not with -0 or --duplicates");
    if (c.findText && c.textToFind.empty()) return usageError("find", "--text needs a text");
    // Every folder is checked before the search begins, so one wrong path stops the whole run. The
    // message quotes the path as typed, because it is made absolute only after the check.
    for (std::string& p : paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(p, error)) return usageError("find", "'" + p + "' is not a folder");
        p = absoluteFolder(p);
    }
    c.searchPaths = paths;

    panels::TstateOfBrowser results;
    finder::PrepareFinderState(c, results);
    Printer printer(json, nul ? '\0' : '\n');
    // Has to be set before Execute, since nodeCommitted looks at it while the search runs.
    printer.duplicates_ = c.duplicates;
    finder::TFinder finder(results, printer, hidden ? panels::kOptionShowHidden : 0);
    finder.UseCriteria(c, codePage);
    if (pattern) {
        // The lambda holds its own share of the compiled expression, and passes the stop flag on
        // to the file scan.
        finder.SetContentTest([pattern](const std::string& path, const std::atomic<bool>* stop) {
            return engines::RegexFileContains(*pattern, path, stop);
        });
    }
    // The expression is applied to one line at a time here, but to the file as a whole in the
    // content test above. The plain terms are taken from the finder, so this must stay after
    // UseCriteria.
    if (lines && pattern)
        printer.lines_ = [pattern](std::string_view line) { return pattern->Matches(line); };
    else if (lines)
        printer.lines_ = TermsLineTest(finder.Terms());
    finder.SetScanThreads(threads);
    finder.Execute();

    if (c.duplicates) {
        // Holds the zero-based index at which each group begins. With starts 0 and 3 and five
        // entries, indexes 0 to 2 print as group 0 and indexes 3 and 4 as group 1.
        const std::vector<int>& starts = finder.DuplicateGroupStarts();
        // Duplicates are all read from node 1; with no nodes the count is 0 and node 1 is not
        // touched.
        const int count = results.NodeCount > 0 ? results.node(1).EntryCount : 0;
        size_t next = 0;
        int group = -1;
        for (int k = 0; k < count; ++k) {
            if (next < starts.size() && starts[next] == k) {
                ++group;
                ++next;
                // The separator goes before every group but the first. JSON carries the group
                // number instead, and with -0 an empty line would become part of the next path.
                if (!json && !nul && k > 0) std::fputc('\n', stdout);
            }
            // k counts from 0 and positions from 1, hence the added 1.
            printer.print(results, results.entry(results.EntryAt(1, k + 1)), group);
        }
    }
    // Empties the block buffer first, so that the count on stderr comes after the last result.
    std::fflush(stdout);
    std::cerr << printer.status_ << "\n";
    // What could not be searched may hold what was looked for.
    return printer.unreadable_ > 0 ? kExitSomeFailed : kExitOk;
}

}  // namespace vrx::cli
