// File lists in and out of vrx: -0 output, --files-from input, and JSON that keeps names whole.
// The names are the ones scripts trip over: newlines, tabs, leading spaces, bytes that are not
// UTF-8.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vrx {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// For vrx() below, which starts the program directly; commands given to shell() find it through
// PATH.
const std::string kVrx = std::string(VRX_BINARY_DIR) + "/bin/vrx";

// The rename case below cuts four characters off each name, so a name added here needs an
// extension of that length, such as .txt. plain.txt is also picked out by name in the first test,
// as the file without the search term.
const std::vector<std::string> kAwkwardNames = {
    "plain.txt", "two\nlines.txt", "tab\there.txt", " leading space.txt", "\xff\xfe.txt", "caf\xc3\xa9.txt",
};

// Evals the commands inside the folder, so pipes and quotes work as typed. If cd fails nothing is
// run and the status is not 0. Only eval as a whole reads /dev/null; a command behind a pipe still
// gets its names from the pipe. HOME and the data folder point into the test's own folder.
test::ProgramRun shell(const std::string& commands, const std::string& folder)
{
    return test::runProgram({"/bin/sh", "-c", "cd \"$1\" && eval \"$2\" </dev/null", "sh", folder, commands},
                            {"PATH=" + std::string(VRX_BINARY_DIR) + "/bin:/usr/bin:/bin", "LC_ALL=C.UTF-8",
                             "HOME=" + folder, "XDG_DATA_HOME=" + folder + "/.data"},
                            test::ErrorOutput::Dropped);
}

// No shell in between, so names with line breaks or odd bytes need no quoting. Error output is
// dropped, which leaves only stdout to be split or decoded.
test::ProgramRun vrx(std::vector<std::string> args)
{
    args.insert(args.begin(), kVrx);
    return test::runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, test::ErrorOutput::Dropped);
}

// Treats end as a terminator, not a separator: "a", end, "b", end gives two names, while a
// trailing "b" without its end fails the check and is not returned. Empty text gives no names.
std::vector<std::string> split(const std::string& text, char end)
{
    std::vector<std::string> out;
    std::string item;
    for (const char c : text) {
        if (c != end) item += c;
        else out.push_back(std::exchange(item, {}));
    }
    EXPECT_TRUE(item.empty()) << "the last name is not ended";
    return out;
}

std::string nulList(const std::vector<std::string>& paths)
{
    std::string out;
    // A char is appended, which adds the zero byte; the string literal "\0" would add nothing, as
    // it is read only up to its first zero. The last path is ended too.
    for (const std::string& p : paths) out += p + '\0';
    return out;
}

// Decodes a JSON string literal starting at text[at] as the help documents it: \udcXX is the
// byte XX of a name that is not UTF-8; other escapes as JSON has them.
std::string decodeJsonString(const std::string& text, std::size_t at)
{
    EXPECT_EQ(text[at], '"');
    std::string out;
    // Ends at the first quote that is not escaped. The character after a backslash is consumed
    // inside the loop, so an escaped quote is not taken for the end.
    for (std::size_t i = at + 1; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else if (e == 'r') out += '\r';
        else if (e == '"' || e == '\\' || e == '/') out += e;
        else if (e == 'u') {
            // i stands on the u, and the four hex digits follow it. Adding 4 leaves i on the last
            // digit, and the loop's own step moves past it.
            const unsigned value = static_cast<unsigned>(std::stoul(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
            if (value >= 0xDC80 && value <= 0xDCFF) out += static_cast<char>(value - 0xDC00);
            else if (value < 0x80) out += static_cast<char>(value);
            else ADD_FAILURE() << "unexpected escape \\u" << std::hex << value;
        } else {
            ADD_FAILURE() << "unexpected escape \\" << e;
        }
    }
    return out;
}

std::set<std::string> jsonPaths(const std::string& output)
{
    std::set<std::string> out;
    // The searched text is 8 characters long, so at + 8 is the opening quote of the value. A file
    // name cannot imitate it in well-formed JSON, where quotes inside a string are escaped.
    for (std::size_t at = output.find("{\"path\":"); at != std::string::npos; at = output.find("{\"path\":", at + 1))
        out.insert(decodeJsonString(output, at + 8));
    return out;
}

TEST(Pipes, FindAndListEndNamesWithNul)
{
    TempDir dir;
    // Full paths: the files directly in d, which list has to show, and the files whose content has
    // the term, which find has to show.
    std::set<std::string> all, withX;
    for (const std::string& name : kAwkwardNames) {
        all.insert(dir.write("d/" + name, name == "plain.txt" ? "nothing" : "has X"));
        if (name != "plain.txt") withX.insert(dir / ("d/" + name));
    }
    // Tells the two commands apart: find must descend to this file, while list must show only the
    // folder sub.
    dir.write("d/sub/inner.txt", "X");
    withX.insert(dir / "d/sub/inner.txt");

    const test::ProgramRun found = vrx({"find", "--text", "X", "-0", dir / "d"});
    ASSERT_EQ(found.status, 0);
    const auto foundNames = split(found.out, '\0');
    // Compared as sets, so the order in which find reports its files is left open.
    EXPECT_EQ(std::set<std::string>(foundNames.begin(), foundNames.end()), withX);

    const test::ProgramRun listed = vrx({"list", "--null", dir / "d"});
    ASSERT_EQ(listed.status, 0);
    const auto listedNames = split(listed.out, '\0');
    std::set<std::string> expected = all;
    expected.insert(dir / "d/sub");   // the folder, not its contents, and no parent row
    EXPECT_EQ(std::set<std::string>(listedNames.begin(), listedNames.end()), expected);
    EXPECT_EQ(listedNames.front(), dir / "d/sub");   // display order: folders first

    // The two output forms exclude each other: asking for both is a usage error.
    EXPECT_EQ(vrx({"find", "--json", "-0", dir / "d"}).status, 2);
}

// Each command that takes --files-from, given the awkward names through a NUL list file and
// through a pipe from vrx find.
TEST(Pipes, EveryCommandTakesItsFilesFromAList)
{
    // after is a plain function pointer, so its lambdas cannot capture anything. content is what
    // the file at the new path must hold; the delete case leaves it empty, as there is no file to
    // read.
    const struct {
        const char* name;
        std::string command;   // run in the tree; LIST is the NUL-separated list of d/*
        std::string (*after)(const std::string& name);   // the file the name became, "" for gone
        std::string content;
    } cases[] = {
        {"replace", "vrx replace --find X --with Y --files-from LIST -0", [](const std::string& n) { return "d/" + n; },
         "has Y"},
        {"batch", "vrx batch --table t.rtbl --files-from LIST -0", [](const std::string& n) { return "d/" + n; },
         "has Z"},
        {"rename", "vrx rename --name \"[N]-renamed\" --files-from LIST -0",
         [](const std::string& n) { return "d/" + n.substr(0, n.size() - 4) + "-renamed.txt"; }, "has X"},
        {"copy", "vrx copy --files-from LIST -0 out/", [](const std::string& n) { return "out/" + n; }, "has X"},
        {"move", "vrx move --files-from LIST --null out/", [](const std::string& n) { return "out/" + n; }, "has X"},
        {"delete", "vrx delete --files-from=LIST -0", [](const std::string&) { return std::string(); }, ""},
        {"a pipe", "vrx find --text X -0 d | vrx replace --find X --with Y --files-from - -0",
         [](const std::string& n) { return "d/" + n; }, "has Y"},
        {"a pipe into move", "vrx find --name '*.txt' -0 d | vrx move --files-from - -0 out/",
         [](const std::string& n) { return "out/" + n; }, "has X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> paths;
        // Here plain.txt has the term as well, so the piped search for X passes on the full set of
        // names.
        for (const std::string& name : kAwkwardNames) paths.push_back(dir.write("d/" + name, "has X"));
        dir.write("t.rtbl", "X=Z");
        // Lies beside d, not in it, so the cases that search d do not pick up the list itself.
        const std::string list = dir.write("list", nulList(paths));
        std::string command = c.command;
        // The shell evals the command, so the path goes in within single quotes. The piped cases
        // have no LIST and stay as they are.
        if (const auto at = command.find("LIST"); at != std::string::npos) command.replace(at, 4, "'" + list + "'");
        const test::ProgramRun run = shell(command, dir.path());
        EXPECT_EQ(run.status, 0) << run.out;
        for (const std::string& name : kAwkwardNames) {
            // For rename, "plain.txt" loses its last four characters and becomes
            // "d/plain-renamed.txt".
            const std::string after = c.after(name);
            if (after.empty()) EXPECT_FALSE(fs::exists(dir / ("d/" + name))) << name;
            else EXPECT_EQ(test::readFile(dir / after), c.content) << after;
        }
    }
}

TEST(Pipes, ListsByLineAndBadLists)
{
    TempDir dir;
    const std::string a = dir.write("a b.txt", "X");
    const std::string b = dir.write("c.txt", "X");
    // One name a line; empty lines are no names; a name keeps its spaces.
    const std::string list = dir.write("list.txt", a + "\n\n" + b + "\n");
    test::ProgramRun run = vrx({"replace", "--find", "X", "--with", "Y", "--files-from", list});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(test::readFile(a), "Y");
    EXPECT_EQ(test::readFile(b), "Y");

    // An empty list is nothing to do, not a mistake.
    const std::string empty = dir.write("empty", "");
    for (const char* command : {"replace", "batch", "rename", "delete"}) {
        std::vector<std::string> args = {command, "--files-from", empty};
        // replace and batch get their own term or table, so that the empty list is the only thing
        // lacking.
        if (std::string(command) == "replace") args.insert(args.end(), {"--find", "X"});
        if (std::string(command) == "batch") args.insert(args.end(), {"--table", dir.write("t.rtbl", "X=Z")});
        EXPECT_EQ(vrx(args).status, 0) << command;
    }
    // Apart from the loop because copy also takes a target folder.
    EXPECT_EQ(vrx({"copy", "--files-from", empty, dir / "out/"}).status, 0);

    // Each of these must end with status 2. By now both files contain Y, so the replace cases look
    // for a term that is really there.
    const struct {
        std::vector<std::string> args;
    } bad[] = {
        {{"replace", "--find", "Y", "--files-from", dir / "missing"}},
        {{"replace", "--find", "Y", "-0", a}},   // -0 without a list
        {{"rename", "--files-from", dir / "missing"}},
        {{"delete", "--files-from", dir / "missing"}},
        {{"copy", "--files-from", list}},        // no target
        {{"copy", "--files-from", "-", "--overwrite", "ask", dir / "out/"}},   // stdin gives names, not answers
    };
    for (const auto& c : bad) EXPECT_EQ(vrx(c.args).status, 2) << c.args[0] << " " << c.args.back();
    // The refused commands include one that names this file directly and one that reaches it
    // through the list; neither may have changed it.
    EXPECT_EQ(test::readFile(a), "Y");
    EXPECT_TRUE(fs::exists(a));
}

TEST(Pipes, JsonKeepsEveryNameRecoverable)
{
    TempDir dir;
    // Each name's JSON literal as the help documents it.
    const struct {
        // The raw bytes of the name. A literal is split after \x01 because a following b would be
        // read as another hex digit.
        std::string name;
        std::string json;
    } cases[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},            // four bytes, valid
        {"\xff", "\\udcff"},
        {"\xc3", "\\udcc3"},                                   // cut short
        {"\xc0\xaf", "\\udcc0\\udcaf"},                        // overlong "/"
        {"\xed\xa0\x80", "\\udced\\udca0\\udc80"},             // an encoded surrogate
        {"\xf4\x90\x80\x80", "\\udcf4\\udc90\\udc80\\udc80"},  // above U+10FFFF
        {"a\x01" "b", "a\\u0001b"},
        {"q\"b\\s", "q\\\"b\\\\s"},
    };
    for (const auto& c : cases) dir.write("t/" + c.name, "");
    const test::ProgramRun run = vrx({"find", "--json", dir / "t"});
    ASSERT_EQ(run.status, 0);
    // The closing quote is part of the searched text, so a name with extra characters at its end
    // does not pass.
    for (const auto& c : cases)
        EXPECT_NE(run.out.find("\"path\":\"" + dir.path() + "/t/" + c.json + "\""), std::string::npos) << c.json;

    // Random names: whatever the bytes, decoding the JSON as documented gives them back.
    std::mt19937 random(24);
    // Full paths, as find prints them. The set drops repeats, so the loop runs until there are 60
    // different names.
    std::set<std::string> names;
    while (names.size() < 60) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < length; ++k) {
            // Four kinds of byte, equally likely: a small letter, any byte from 0x80 to 0xFF, one
            // from 0xC0 to 0xFF, or ASCII from 0x01 to 0x7F. Zero cannot occur, as it would end
            // the name.
            const int kind = static_cast<int>(random() % 4);
            const char c = kind == 0 ? static_cast<char>('a' + random() % 26)
                           : kind == 1 ? static_cast<char>(0x80 + random() % 0x80)
                           : kind == 2 ? static_cast<char>(0xC0 + random() % 0x40)
                                       : static_cast<char>(1 + random() % 0x7F);
            // A slash would make a subfolder, so it is left out. The name may thus end up shorter
            // than length, or even empty.
            if (c != '/') name += c;
        }
        // "." and ".." are folders that already exist, and an empty name would be the folder r
        // itself.
        if (name != "." && name != ".." && !name.empty()) names.insert(dir / ("r/" + name));
    }
    fs::create_directories(dir / "r");
    // Opening the stream creates the file, but not its folder, which therefore has to be made
    // first.
    for (const std::string& name : names) std::ofstream(name, std::ios::binary) << "";
    // A random name may begin with a dot, hence --hidden.
    const test::ProgramRun randomRun = vrx({"find", "--json", "--hidden", dir / "r"});
    ASSERT_EQ(randomRun.status, 0);
    // Equality works both ways: a name that is lost, altered or decoded to the same bytes as
    // another makes the sets differ.
    EXPECT_EQ(jsonPaths(randomRun.out), names);
}

}  // namespace
}  // namespace vrx
