// vrx find as a user runs it, on small trees made here.

#include "finder/Utf16Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace {

using vrx::finder::test::utf16;

// status is the exit code, or -1 when the shell did not end by exiting, for instance on a signal.
struct Outcome {
    int status = -1;
    std::string out;
};

// Makes one shell word of s. A quote inside closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command goes through the shell and its error output is dropped. A caller that wants the
// errors must redirect them inside braces, as the unreadable folder test does.
Outcome run(const std::string& command)
{
    Outcome r;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    // pclose gives a wait status, not an exit code, so it is taken apart before use.
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Outcome vrxFind(const std::string& args) { return run(std::string(VRX_BINARY_DIR) + "/bin/vrx find " + args); }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::set<std::string> lineSet(const std::string& text)
{
    const auto l = lines(text);
    return {l.begin(), l.end()};
}

TEST(FindCommand, ListsWhatGrepListsPlusTheUtf16Files)
{
    vrx::test::TempDir dir;
    dir.write("src/main.c", "int main() { return sigaction_helper(); }\n");
    dir.write("src/util.h", "/* nothing here */\n");
    // The term is the last 16 bytes, after 300000 bytes of filler and with no newline behind it,
    // so the file must be read to its end.
    dir.write("src/deep/er/x.txt", std::string(300000, 'a') + "sigaction_helper");
    dir.write("docs/readme", "call SIGACTION_HELPER first");   // another case: not with --case
    // The length is given because the text holds zero bytes: 4 + 2 + 16 + 1 bytes, and the
    // literal's own ending zero makes 24. The literal is split after x7f since the E would be read
    // as another hex digit.
    dir.write("docs/binary.bin", std::string("\x7f" "ELF\0\0sigaction_helper\0", 24));
    dir.write(".hidden/h.txt", "sigaction_helper");
    dir.write("wide/w.txt", utf16("calls sigaction_helper here"));
    dir.write("empty.txt", "");
    const std::string term = "sigaction_helper";
    const Outcome grep = run("grep -rlF " + quote(term) + " " + quote(dir.path()));
    const Outcome vrx = vrxFind("--text " + quote(term) + " --case --hidden " + quote(dir.path()));
    ASSERT_EQ(vrx.status, 0);
    std::set<std::string> expected = lineSet(grep.out);
    // These are main.c, x.txt, binary.bin and h.txt. The fixed count keeps a failed grep from
    // passing as a reference.
    EXPECT_EQ(expected.size(), 4u);
    expected.insert(dir / "wide/w.txt");
    EXPECT_EQ(lineSet(vrx.out), expected);

    // Without --case the other spelling is found too; without --hidden the hidden folder is not entered.
    const Outcome noCase = vrxFind("--text " + quote(term) + " " + quote(dir.path()));
    std::set<std::string> visible = expected;
    visible.erase(dir / ".hidden/h.txt");
    visible.insert(dir / "docs/readme");
    EXPECT_EQ(lineSet(noCase.out), visible);
}

TEST(FindCommand, OptionsAndOutput)
{
    vrx::test::TempDir dir;
    dir.write("a/same.txt", "12345");
    dir.write("b/same.txt", "12345");
    dir.write("b/other.md", "123456789012");
    dir.write("c/x.log", std::string(3000, 'z'));
    dir.write("c/y.log", std::string(3000, 'z'));
    const std::string root = quote(dir.path());

    EXPECT_EQ(lines(vrxFind("--name '*.md;*.log' " + root).out),
              (std::vector<std::string>{dir / "b/other.md", dir / "c/x.log", dir / "c/y.log"}));
    // The quotes keep the shell from taking > as a redirection. 3000 bytes pass the limit; 5 and
    // 12 do not.
    EXPECT_EQ(lines(vrxFind("--size '>1k' " + root).out), (std::vector<std::string>{dir / "c/x.log", dir / "c/y.log"}));
    EXPECT_EQ(lines(vrxFind("--name '*.txt' --no-recurse " + quote(dir / "a")).out),
              (std::vector<std::string>{dir / "a/same.txt"}));
    // Folders only, then no folders.
    EXPECT_EQ(lines(vrxFind("--attr +d " + root).out), (std::vector<std::string>{dir / "a", dir / "b", dir / "c"}));
    EXPECT_EQ(lineSet(vrxFind("--attr -d --newer 1 days " + root).out).size(), 5u);
    EXPECT_TRUE(vrxFind("--between 2001-01-01 2001-01-02 " + root).out.empty());

    // Duplicates print group by group with an empty line between groups.
    const auto groups = lines(vrxFind("--duplicates content " + root).out);
    // Two pairs and the empty line between them; other.md has no twin and is left out. ASSERT,
    // because the indexes below need five lines.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[2], "");
    EXPECT_EQ(std::set<std::string>(groups.begin(), groups.begin() + 2),
              (std::set<std::string>{dir / "a/same.txt", dir / "b/same.txt"}));
    EXPECT_EQ(std::set<std::string>(groups.begin() + 3, groups.end()),
              (std::set<std::string>{dir / "c/x.log", dir / "c/y.log"}));

    const auto json = lines(vrxFind("--json --duplicates name " + root).out);
    ASSERT_EQ(json.size(), 2u);
    for (const std::string& line : json) {
        EXPECT_NE(line.find("\"size\":5"), std::string::npos) << line;
        EXPECT_NE(line.find("\"group\":0"), std::string::npos) << line;
    }
}

TEST(FindCommand, AFolderItCannotReadIsNamedAndTheExitSaysSo)
{
    vrx::test::TempDir dir;
    dir.write("open/a.txt", "x");
    // Written before its folder gets mode 0, which would refuse a new file. Mode 0755 on the other
    // two lets the other user id in.
    dir.write("shut/b.txt", "x");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "open").c_str(), 0755);
    ::chmod((dir / "shut").c_str(), 0);
    // The superuser reads every folder: run as nobody then.
    const std::string as = geteuid() == 0 ? "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // run adds its own redirection after the closing brace; the inner 2>&1 has by then joined the
    // errors to the captured output.
    Outcome r = run("{ " + as + VRX_BINARY_DIR + "/bin/vrx find --name '*.txt' " + quote(dir.path()) + " 2>&1; }");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(dir / "open/a.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vrx find: cannot read the folder " + dir / "shut" + ": Permission denied"), std::string::npos)
        << r.out;
    // The checks use EXPECT, not ASSERT: an early return would leave the folder at mode 0.
    EXPECT_NE(r.out.find("(1 folder could not be read)"), std::string::npos) << r.out;
    ::chmod((dir / "shut").c_str(), 0755);
}

TEST(FindCommand, BadUsageExitsWithTwo)
{
    vrx::test::TempDir dir;
    const std::string root = quote(dir.path());
    // Wrong usage gives 2, apart from the 1 of a partly unreadable tree. A month 13, an empty text
    // and a missing start folder count as wrong usage too.
    for (const std::string& args :
         {std::string(""), "--bogus " + root, "--size 12 " + root, "--size '>x' " + root, "--attr +q " + root,
          "--newer 3 fortnights " + root, "--between 2024-13-01 2024-12-01 " + root, "--duplicates shape " + root,
          "--or --and --text x " + root, "--text '' " + root, quote(dir / "missing"), "--threads 0 " + root})
        EXPECT_EQ(vrxFind(args).status, 2) << args;
    EXPECT_EQ(vrxFind("--help").status, 0);
}

}  // namespace
