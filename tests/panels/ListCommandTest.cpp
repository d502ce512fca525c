// vrx list from the outside: the rows a panel shows, as a script sees them.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace {

// status stays -1 when the command could not be started or did not exit by itself, so neither an
// expected 0 nor an expected 2 can match by accident.
struct ListRun {
    int status = -1;
    std::string out;
};

// The arguments reach the shell as written, so a case quotes whatever the shell would expand or
// split, as the '*.txt;*.doc' mask does. Error output is dropped, which leaves only standard
// output to compare.
ListRun runList(const std::string& arguments)
{
    const std::string command = std::string(VRX_BINARY_DIR) + "/bin/vrx list " + arguments + " 2>/dev/null";
    ListRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The name, extension, size and attribute columns (the time column depends on the clock).
std::string withoutTimes(const std::string& listing)
{
    std::string out;
    size_t start = 0;
    while (start < listing.size()) {
        const size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        size_t tab = 0;
        // Three searches stop at the tab in front of the time, and the erase keeps the tabs on
        // both sides, so report.txt shows two adjacent tabs between 5 and a---. The parent row has
        // nothing between them and stays as it is.
        for (int i = 0; i < 3 && tab != std::string::npos; ++i) tab = line.find('\t', tab + 1);
        const size_t next = tab == std::string::npos ? std::string::npos : line.find('\t', tab + 1);
        if (tab != std::string::npos && next != std::string::npos) line.erase(tab + 1, next - tab - 1);
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

class ListCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("box/report.txt", "12345");
        dir.write("box/report.doc", "1");
        // 1500 bytes are enough to show the gap in 1 500, and the two dots show that only gz
        // counts as the extension.
        dir.write("box/archive.tar.gz", std::string(1500, 'x'));
        dir.write("box/.profile", "");
        dir.write("box/Zoo/x", "");
        dir.write("box/my.dir/y", "");
        chmod((dir / "box/report.doc").c_str(), 0444);
    }
    vrx::test::TempDir dir;
};

TEST_F(ListCommand, PrintsRowsInDisplayOrder)
{
    const std::string box = dir / "box";
    struct Case {
        std::string arguments;
        std::string expected;
    };
    // The size case gives 1500, 5, 1 while the folders keep their ascending order, the mask drops
    // archive.tar.gz but no folder, and plain mixes folders with files and also takes a folder
    // path ending in a slash.
    const Case cases[] = {
        {"--sort name " + box, "[..]\t\t\t\t\n[my.dir]\t\t<DIR>\t\t----\n[Zoo]\t\t<DIR>\t\t----\narchive.tar\tgz\t1 500\t\ta---\n"
              "report\tdoc\t1\t\ta-r-\nreport\ttxt\t5\t\ta---\n"},
        {"--sort size --reverse " + box, "[..]\t\t\t\t\n[my.dir]\t\t<DIR>\t\t----\n[Zoo]\t\t<DIR>\t\t----\n"
                                         "archive.tar\tgz\t1 500\t\ta---\nreport\ttxt\t5\t\ta---\nreport\tdoc\t1\t\ta-r-\n"},
        {"--sort ext --mask '*.txt;*.doc' " + box, "[..]\t\t\t\t\n[my.dir]\t\t<DIR>\t\t----\n[Zoo]\t\t<DIR>\t\t----\n"
                                                   "report\tdoc\t1\t\ta-r-\nreport\ttxt\t5\t\ta---\n"},
        {"--sort plain --hidden " + box + "/", "[..]\t\t\t\t\n.profile\t\t0\t\tah--\narchive.tar\tgz\t1 500\t\ta---\n"
                                                "[my.dir]\t\t<DIR>\t\t----\nreport\tdoc\t1\t\ta-r-\nreport\ttxt\t5\t\ta---\n"
                                                "[Zoo]\t\t<DIR>\t\t----\n"},
    };
    for (const Case& c : cases) {
        const ListRun run = runList(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_EQ(withoutTimes(run.out), c.expected) << c.arguments;
    }
    // The time column is there, in the program's form.
    const ListRun run = runList(box);
    // No name in box has a colon, so one in the output comes from the time.
    EXPECT_NE(run.out.find(":"), std::string::npos);
    // The root of a file system has no parent row.
    const ListRun root = runList("/");
    EXPECT_EQ(root.status, 0);
    EXPECT_NE(root.out.substr(0, 4), "[..]");
    EXPECT_NE(root.out.find("[usr]\t"), std::string::npos);
}

TEST_F(ListCommand, BadUsageAndUnreadableFolders)
{
    // No folder, a missing one, a file in its place, an unknown sort, an unknown option, two
    // folders and a mask option without its value end alike: status 2 and nothing on standard
    // output.
    for (const std::string& arguments : {std::string(""), dir / "nothing", dir / "box/report.txt", "--sort huge " + dir.path(),
                                         "--bogus " + dir.path(), dir.path() + " " + dir.path(), std::string("--mask")}) {
        const ListRun run = runList(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
    // Root reads a folder whatever its mode, so the check would fail there.
    if (geteuid() != 0) {
        chmod((dir / "box/Zoo").c_str(), 0);
        EXPECT_EQ(runList(dir / "box/Zoo").status, 2);
        // With mode 0 an ordinary user could not empty Zoo again.
        chmod((dir / "box/Zoo").c_str(), 0755);
    }
    EXPECT_EQ(runList("--help").status, 0);
}

}  // namespace
