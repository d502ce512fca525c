// Every example of the README and of each `vrx ... --help` runs as written, on a small tree,
// and does what it says. An example without an expected result here fails, and so does an
// expected result whose example is gone, so the two cannot drift apart.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vrx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// help() runs this binary by its full path; the documented examples say plain vrx and find it
// through the PATH that runInHome() sets.
const std::string kVrx = std::string(VRX_BINARY_DIR) + "/bin/vrx";

// The home folder and working folder of every example.
void makeTree(const TempDir& home)
{
    home.write("docs/a.txt", "The colour red.\n");
    home.write("docs/b.md", "colour\n");
    home.write("docs/c.rst", "colour\n");
    // Serves two examples, one rewriting the address and one the date. Each starts from a fresh
    // tree, so each sees this line unchanged.
    home.write("docs/mail.txt", "write to bob@example.com on 2024-12-21\n");
    home.write("docs/long.txt", std::string(3000, 'x'));   // two whole kilobytes
    home.write("src/main.c", "// TODO one\n// TODO two\n");
    home.write("src/util.c", "FIXME later\n");
    home.write("fixes.rtbl", "colour=color");
    home.write("letters/l1.txt", "my colour\n");
    // Draft and draft in one line: the example with --case may change the first only.
    home.write("notes.txt", "Draft colour, draft\n");
    home.write("a.jpg", "A");
    home.write("b.jpg", "B");
    home.write("Documents/invoice.txt", "invoice 42\n");
    home.write("Documents/other.txt", "nothing\n");
    // p1 and p2 share their content, while p3 has the same length but other bytes. A search for
    // duplicates that compared sizes alone would wrongly name p3.
    home.write("Pictures/p1.png", "same");
    home.write("Pictures/p2.png", "same");
    home.write("Pictures/p3.png", "else");
    home.write("Pictures/x.jpg", "X");
    // One folder deeper than x.jpg: the find that is piped into copy has to descend to reach it,
    // and the copy lands directly in backup/ as y.jpg.
    home.write("Pictures/sub/y.jpg", "Y");
    home.write("old-notes/n.txt", "n");
    // 300 bytes against the one byte of small.bin, so the order by size (small, big) is the
    // reverse of the order by name (big, small) and a listing that ignored --sort would fail.
    home.write("Downloads/big.bin", std::string(300, 'b'));
    home.write("Downloads/small.bin", "s");
}

// One documented example and what must hold after it has run. A table entry names only the fields
// it needs; an empty list or map checks nothing. The example text is also the key compared with
// the documentation, so it has to equal the documented command character for character, without
// its trailing remark.
struct Expected {
    std::string example;
    // No entry sets this at present, so every example has to end with status 0.
    int exit = 0;
    std::vector<std::string> output{};        // found in this order in stdout and stderr
    // Looked for in the whole output, wherever the ordered texts above were found.
    std::vector<std::string> notInOutput{};
    std::map<std::string, std::string> files{};   // path below the home folder -> content
    // Paths below the home folder that must not exist once the example has run.
    std::vector<std::string> absent{};
    // Runs in the same home folder but in a shell of its own, and has to succeed before the
    // example is tried. The undo examples use it to have something to take back.
    std::string prepare{};                    // shell commands run first
};

// Built on the first call and shared by both tests. Designated initializers must follow the order
// of the fields in Expected, and raw strings keep quotes and backslashes just as the documentation
// shows them.
const std::vector<Expected>& expectations()
{
    static const std::vector<Expected> table = {
        {.example = R"(vrx replace --find colour --with color -r --mask "*.txt;*.md" docs/)",
         .files = {{"docs/a.txt", "The color red.\n"}, {"docs/b.md", "color\n"}, {"docs/c.rst", "colour\n"}}},
        {.example = "vrx replace --find colour --with color -r docs/",
         .files = {{"docs/a.txt", "The color red.\n"}, {"docs/c.rst", "color\n"}}},
        {.example = R"(vrx replace --regex --find '(\w+)@example\.com' --with '$1@example.org' -r docs/)",
         .files = {{"docs/mail.txt", "write to bob@example.org on 2024-12-21\n"}, {"docs/a.txt", "The colour red.\n"}}},
        {.example = R"(vrx replace --regex --find '(\d{4})-(\d\d)-(\d\d)' --with '$3.$2.$1' -r docs/)",
         .files = {{"docs/mail.txt", "write to bob@example.com on 21.12.2024\n"}}},
        {.example = "vrx replace --find TODO --mode count -r src/",
         .output = {"2 replacements"},
         .files = {{"src/main.c", "// TODO one\n// TODO two\n"}}},
        {.example = "vrx replace --find Draft --with Final --case --backup notes.txt",
         .files = {{"notes.txt", "Final colour, draft\n"}, {"notes.txt.bak", "Draft colour, draft\n"}}},
        {.example = "vrx batch --table fixes.rtbl --backup -r letters/",
         .files = {{"letters/l1.txt", "my color\n"}, {"letters/l1.txt.bak", "my colour\n"}}},
        {.example = "vrx batch --table fixes.rtbl --json notes.txt",
         .output = {"\"status\":\"successful\"", "\"totals\""},
         .files = {{"notes.txt", "Draft color, draft\n"}}},
        {.example = R"(vrx rename --name "IMG_[C]" --digits 4 --dry-run *.jpg)",
         .output = {"a.jpg -> IMG_0001.jpg", "b.jpg -> IMG_0002.jpg"},
         .files = {{"a.jpg", "A"}, {"b.jpg", "B"}}},
        {.example = R"(vrx rename --name "[Y]-[M]-[D] [N]" --case lower *.jpg)",
         .output = {"2 successful"},
         .absent = {"a.jpg", "b.jpg"}},
        {.example = "vrx rename --undo",
         .output = {"successful"},
         .files = {{"a.jpg", "A"}},
         .absent = {"x.jpg"},
         .prepare = "vrx rename --name x a.jpg"},
        {.example = "vrx find --text invoice --newer 2 weeks ~/Documents",
         .output = {"/Documents/invoice.txt"},
         .notInOutput = {"other.txt"}},
        {.example = "vrx find --duplicates content ~/Pictures",
         .output = {"/Pictures/p1.png", "/Pictures/p2.png"},
         .notInOutput = {"p3.png"}},
        {.example = "vrx find --text TODO --lines src/",
         .output = {"/src/main.c:1:// TODO one\n", "/src/main.c:2:// TODO two\n"}},
        {.example = "vrx find --regex --text 'TODO|FIXME' --lines src/",
         .output = {"/src/main.c:1:// TODO one\n", "/src/main.c:2:// TODO two\n", "/src/util.c:1:FIXME later\n"}},
        {.example = R"(vrx find --name "*.txt;*.md" --size ">1k" docs/)",
         .output = {"/docs/long.txt"},
         .notInOutput = {"a.txt", "b.md"}},
        {.example = "vrx copy --overwrite older src/ ~/backup/",
         .files = {{"backup/src/main.c", "// TODO one\n// TODO two\n"}, {"src/main.c", "// TODO one\n// TODO two\n"}}},
        {.example = "vrx copy notes.txt '*.bak'",
         .files = {{"notes.bak", "Draft colour, draft\n"}, {"notes.txt", "Draft colour, draft\n"}}},
        {.example = "vrx move a.jpg b.jpg ~/Pictures/2024/",
         .files = {{"Pictures/2024/a.jpg", "A"}, {"Pictures/2024/b.jpg", "B"}},
         .absent = {"a.jpg", "b.jpg"}},
        {.example = "vrx move notes.txt old-notes.txt",
         .files = {{"old-notes.txt", "Draft colour, draft\n"}},
         .absent = {"notes.txt"}},
        {.example = "vrx delete --trash old-notes/",
         .files = {{".local/share/Trash/files/old-notes/n.txt", "n"}},
         .absent = {"old-notes"}},
        {.example = "vrx delete --overwrite overwrite old-notes/",
         .absent = {"old-notes"}},
        {.example = "vrx list --sort size ~/Downloads",
         .output = {"[..]", "small", "big"}},
        {.example = "vrx find --text colour -0 docs/ | vrx replace --files-from - -0 --find colour --with color",
         .files = {{"docs/a.txt", "The color red.\n"}, {"docs/c.rst", "color\n"}, {"notes.txt", "Draft colour, draft\n"}}},
        {.example = R"(vrx find --name "*.jpg" -0 ~/Pictures | vrx copy --files-from - -0 ~/backup/)",
         .files = {{"backup/x.jpg", "X"}, {"backup/y.jpg", "Y"}, {"Pictures/sub/y.jpg", "Y"}},
         .absent = {"backup/p1.png"}},
        {.example = "vrx replace --find colour --with color --diff -r docs/ > colour.diff",
         .files = {{"docs/a.txt", "The colour red.\n"}}},
        {.example = "vrx undo",
         .output = {"restored"},
         .files = {{"docs/a.txt", "The colour red.\n"}},
         .prepare = "vrx replace --find colour --with color docs/a.txt"},
        {.example = "vrx undo --list",
         .output = {"replace\t"},
         .prepare = "vrx replace --find colour --with color docs/a.txt"},
        {.example = "vrx undo --kind replace",
         .output = {"restored"},
         .files = {{"docs/a.txt", "The colour red.\n"}},
         .prepare = "vrx replace --find colour --with color docs/a.txt"},
        {.example = "vrx list ~/Downloads",
         .output = {"big", "small"}},
        {.example = R"(vrx list --mask "*.txt" --reverse docs/)",
         .output = {"long", "a\ttxt"},
         .notInOutput = {"b\tmd"}},
    };
    return table;
}

// Line breaks are dropped. Empty lines inside the text stay as empty strings, which
// documentedExamples() needs to see where a block ends; a final line break adds no extra entry.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Indented lines that start with "vrx " after the given indent, in the given lines.
void collectExamples(const std::vector<std::string>& text, const std::string& indent, std::set<std::string>& into)
{
    // The indent has to fit exactly: with an indent of two spaces, a line indented by four has a
    // space where the v should be and is passed over.
    const std::string start = indent + "vrx ";
    for (const std::string& line : text)
        if (line.starts_with(start)) into.insert(line.substr(indent.size()));
}

// Cuts a remark that follows the command. In "vrx undo   # text" the match begins at the second of
// the three spaces, so one space is left over and the loop removes it.
std::string withoutComment(std::string example)
{
    // Two spaces must stand before the hash; after a single space it counts as part of the
    // command.
    if (const auto hash = example.find("  #"); hash != std::string::npos) example.erase(hash);
    while (!example.empty() && example.back() == ' ') example.pop_back();
    return example;
}

test::ProgramRun help(std::vector<std::string> args)
{
    args.insert(args.begin(), kVrx);
    return test::runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, test::ErrorOutput::Merged);
}

// README examples in a four-space code block; --help examples under "Examples:".
std::set<std::string> documentedExamples()
{
    // Gathered with their remarks still attached. The same command documented twice with different
    // remarks becomes one entry when they are stripped at the end.
    std::set<std::string> examples;
    collectExamples(lines(test::readFile(std::string(VRX_SOURCE_DIR) + "/README.md")), "    ", examples);
    const test::ProgramRun top = help({"--help"});
    EXPECT_EQ(top.status, 0);
    std::vector<std::string> commands;
    // True between the "Commands:" heading and the next empty line; only rows in that stretch name
    // commands.
    bool inCommands = false;
    for (const std::string& line : lines(top.out)) {
        if (line == "Commands:") inCommands = true;
        else if (line.empty()) inCommands = false;
        else if (inCommands) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    // Without a lower limit, a changed heading or layout could leave the list empty, and the loop
    // below would then check no command page at all.
    EXPECT_GE(commands.size(), 8u);
    // The top page is searched for examples too, but unlike the command pages it need not have
    // any.
    std::vector<std::string> pages = {top.out};
    for (const std::string& command : commands) {
        const test::ProgramRun page = help({command, "--help"});
        EXPECT_EQ(page.status, 0) << command;
        EXPECT_NE(page.out.find("\nExamples:\n"), std::string::npos) << "vrx " << command << " --help shows no examples";
        pages.push_back(page.out);
    }
    for (const std::string& page : pages) {
        const auto all = lines(page);
        const auto heading = std::find(all.begin(), all.end(), "Examples:");
        // A command page that gets here has already been reported as a failure above; the top page
        // may lack the heading.
        if (heading == all.end()) continue;
        std::vector<std::string> block;
        // Stops at the first empty line, so text further down the page is not taken for examples.
        for (auto it = heading + 1; it != all.end() && !it->empty(); ++it) block.push_back(*it);
        collectExamples(block, "  ", examples);
    }
    std::set<std::string> out;
    for (const std::string& example : examples) out.insert(withoutComment(example));
    return out;
}

// Runs the text as a user would type it in the home folder: the shell gets it as $1 and evals it,
// so quotes, patterns, ~, pipes and redirections work without further quoting. For a pipeline the
// status is that of its last command. PATH begins with the build's bin folder, and the data folder
// lies inside the home, where the --trash example expects its files.
test::ProgramRun runInHome(const TempDir& home, const std::string& commands)
{
    // Status 99 marks a failed cd. Input from /dev/null means a command that reads stdin meets its
    // end instead of waiting, while the later parts of a pipeline still read from the pipe. The
    // word sh only fills $0.
    return test::runProgram({"/bin/sh", "-c", "cd \"$HOME\" || exit 99; eval \"$1\" </dev/null", "sh", commands},
                            {"PATH=" + std::string(VRX_BINARY_DIR) + "/bin:/usr/bin:/bin", "HOME=" + home.path(),
                             "XDG_DATA_HOME=" + home.path() + "/.local/share",
                             "XDG_CONFIG_HOME=" + home.path() + "/.config", "LC_ALL=C.UTF-8", "TZ=UTC"},
                            test::ErrorOutput::Merged);
}

// Compares by exact text in both directions, so a changed quote or space in a documented command
// fails twice: once as an example without a result, once as a result without its example.
TEST(DocumentationExamples, EveryExampleHasAnExpectedResult)
{
    const std::set<std::string> documented = documentedExamples();
    std::set<std::string> expected;
    for (const Expected& e : expectations()) expected.insert(e.example);
    for (const std::string& example : documented)
        EXPECT_TRUE(expected.contains(example)) << "no expected result for the documented example: " << example;
    for (const std::string& example : expected)
        EXPECT_TRUE(documented.contains(example)) << "the example is no longer documented: " << example;
}

TEST(DocumentationExamples, EachRunsAsWrittenAndDoesWhatItSays)
{
    for (const Expected& e : expectations()) {
        SCOPED_TRACE(e.example);
        // A new tree for each example, since many of them rename, move or delete files that others
        // rely on.
        const TempDir home;
        makeTree(home);
        if (!e.prepare.empty()) {
            // ASSERT leaves the whole test, so the entries after a failed preparation are not run
            // either.
            ASSERT_EQ(runInHome(home, e.prepare).status, 0) << e.prepare;
        }
        const test::ProgramRun run = runInHome(home, e.example);
        EXPECT_EQ(run.status, e.exit) << run.out;
        // Where the next search begins. Moving it behind each hit enforces the order: for "small"
        // then "big", an output with big only before small fails.
        std::size_t from = 0;
        for (const std::string& text : e.output) {
            const std::size_t at = run.out.find(text, from);
            EXPECT_NE(at, std::string::npos) << "\"" << text << "\" not (in order) in:\n" << run.out;
            // After a text that is missing the position stays, so the remaining ones are still
            // searched for and reported.
            if (at != std::string::npos) from = at + text.size();
        }
        for (const std::string& text : e.notInOutput)
            EXPECT_EQ(run.out.find(text), std::string::npos) << "\"" << text << "\" in:\n" << run.out;
        // Whole contents are compared. Entries that list a file with its original text check that
        // the example left it alone, as with --dry-run, --diff and --mode count.
        for (const auto& [path, content] : e.files) EXPECT_EQ(test::readFile(home / path), content) << path;
        for (const std::string& path : e.absent) EXPECT_FALSE(fs::exists(home / path)) << path;
    }
}

}  // namespace
}  // namespace vrx
