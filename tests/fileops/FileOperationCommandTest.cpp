// vrx copy / move / delete as a script runs them: no terminal, so nothing is asked.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>

// POSIX leaves the declaration of environ to the program. Both launchers below use it, so the
// child runs in the environment of the test process.
extern char** environ;

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using vrx::test::readFile;
using vrx::test::TempDir;

// What one run left behind. status is the exit code, or -1 when the program could not be started
// or was ended by a signal, so a failed start can't be taken for an expected code such as 0, 1 or
// 2.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the built program with both outputs sent to files in dir, waits for it and reads the
// files back. With files instead of pipes the child can't block on a full pipe while the parent
// sits in waitpid.
Result vrx(const TempDir& dir, std::vector<std::string> args, const std::vector<std::string>& extraEnv = {})
{
    const std::string program = std::string(VRX_BINARY_DIR) + "/bin/vrx";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // argv holds bare pointers into the strings of args, so args must not change between here and
    // the spawn. The null entry marks the end of the array.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries go in front of the inherited ones. A lookup that scans from the front, as
    // getenv does in glibc, then finds the test's XDG_DATA_HOME before one the user has set.
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = dir / ".out";
    const std::string errPath = dir / ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions take effect in the child, in the order they were added, before the program
    // starts. Reading from /dev/null gives end of file at once, and none of the three standard
    // descriptors is a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Result result;
    pid_t pid = 0;
    // posix_spawn returns an error number and zero for success. When it fails, status keeps its
    // -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    // Both capture files lie in the test folder, so they are taken away before a later run or
    // check looks there.
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

// The runs share one folder and build on each other, so their order matters: each starts from the
// files the earlier ones left. A skipped entry still gives exit code 0, a failed one gives 1.
TEST(FileOperationCommands, StatusLinesAndExitCodes)
{
    TempDir dir;
    if (!fs::exists(std::string(VRX_BINARY_DIR) + "/bin/vrx")) GTEST_SKIP() << "vrx not built";
    const std::string a = dir.write("src/a.txt", "new a");
    const std::string b = dir.write("src/b.txt", "b");
    dir.write("dst/a.txt", "old a");
    // The target is made a full hour newer than the source, far beyond any rounding of file times,
    // so that the run with --overwrite=older has a clear outcome.
    fs::last_write_time(dir / "dst/a.txt", fs::last_write_time(a) + std::chrono::hours(1));

    // Without a terminal existing targets are skipped.
    Result r = vrx(dir, {"copy", a, b, dir / "dst"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("skipped  " + a), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("copied   " + b + " -> " + dir.path() + "/dst/b.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 entries: 1 done, 1 skipped, 0 failed"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "dst/a.txt"), "old a");

    // The existing dst/a.txt stays and the copy gets a counter before its extension: a.txt becomes
    // a[1].txt. The search text spans target and status together, so both have to stand side by
    // side in the output.
    r = vrx(dir, {"copy", "--overwrite", "rename", "--json", a, dir / "dst/"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"target\":\"" + dir.path() + "/dst/a[1].txt\",\"status\":\"copied\""), std::string::npos)
        << r.out;

    // The mode is joined with "=" here and was a separate argument in the run above; both
    // spellings have to work.
    r = vrx(dir, {"copy", "--overwrite=older", a, dir / "dst/"});
    EXPECT_EQ(readFile(dir / "dst/a.txt"), "old a");   // the target is the newer one
    EXPECT_EQ(r.status, 0);

    r = vrx(dir, {"move", b, dir / "src/renamed.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "src/renamed.txt"), "b");

    // A named pipe has no stored contents, and a plain open for reading would wait until a writer
    // comes. The run has to end by itself with a failed line and exit code 1, and leave nothing in
    // dst.
    ASSERT_EQ(::mkfifo((dir / "src/pipe").c_str(), 0600), 0);
    r = vrx(dir, {"copy", dir / "src/pipe", dir / "dst/"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("failed   " + dir.path() + "/src/pipe"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "dst/pipe"));
}

// A missing target counts as a folder when it ends in "/" or when there are several sources
// without a wildcard in the target. The cases share one folder, and the move at the end uses the
// files that the second case put in two/.
TEST(FileOperationCommands, AFolderTargetThatIsMissingIsMade)
{
    TempDir dir;
    const std::string a = dir.write("src/a.txt", "a");
    const std::string b = dir.write("src/b.txt", "b");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> made;   // relative to dir
    } cases[] = {
        {{"copy", dir / "src/", dir / "backup/src/"}, {"backup/src/src/a.txt", "backup/src/src/b.txt"}},
        {{"copy", a, b, dir / "two"}, {"two/a.txt", "two/b.txt"}},
        {{"copy", a, dir / "deep/er/"}, {"deep/er/a.txt"}},
        {{"copy", a, dir / "single"}, {"single"}},   // one source without "/": a new name
        {{"copy", a, b, dir / "src/*.bak"}, {"src/a.bak", "src/b.bak"}},
    };
    for (const auto& c : cases) {
        const Result r = vrx(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.args.back() << ": " << r.err;
        // fs::exists would also accept a folder called "single"; this check insists on a file.
        for (const std::string& made : c.made) EXPECT_TRUE(fs::is_regular_file(dir / made)) << made;
    }
    // The star is filled in from each source name, a.txt giving a.bak, so no file with a star in
    // its name may appear.
    EXPECT_FALSE(fs::exists(dir / "src/*.bak"));
    const Result moved = vrx(dir, {"move", dir / "two/a.txt", dir / "two/b.txt", dir / "moved"});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(readFile(dir / "moved/b.txt"), "b");
    EXPECT_FALSE(fs::exists(dir / "two/a.txt"));
}

// Refused input gives exit code 2, apart from the 1 of a run with a failed entry. The cases share
// three files whose contents are read after the last one, so damage done by one of them shows at
// the end.
TEST(FileOperationCommands, BadInputChangesNothing)
{
    TempDir dir;
    if (!fs::exists(std::string(VRX_BINARY_DIR) + "/bin/vrx")) GTEST_SKIP() << "vrx not built";
    const std::string a = dir.write("a.txt", "a");
    const std::string b = dir.write("b.txt", "b");
    const std::string c = dir.write("c.txt", "c");
    const struct {
        std::vector<std::string> args;
        // A piece of the message expected on the error output; it also names the case when the
        // exit code is wrong.
        const char* says;
    } cases[] = {
        {{"copy", a, b, c}, "more than one file to a single file"},
        {{"copy", a, a + "/below/"}, "is invalid"},
        {{"copy", dir / "nothing.txt", dir / "x/"}, "cannot use"},
        {{"copy", a}, "a target"},
        {{"delete", "--overwrite", "older", a}, "delete takes"},
        {{"move", "--bogus", a, b}, "unknown option"},
        {{"delete", dir.path() + "/."}, "refusing"},
    };
    // Inside the loop c is the case and hides the path c declared above, which the checks after
    // the loop use again.
    for (const auto& c : cases) {
        const Result r = vrx(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile(a), "a");
    EXPECT_EQ(readFile(b), "b");
    EXPECT_EQ(readFile(c), "c");
}

TEST(FileOperationCommands, DeleteToTheTrashAndDirectly)
{
    TempDir dir;
    if (!fs::exists(std::string(VRX_BINARY_DIR) + "/bin/vrx")) GTEST_SKIP() << "vrx not built";
    const std::string a = dir.write("a.txt", "a");
    dir.write("full/inner.txt", "i");
    // XDG_DATA_HOME points into the test folder, which keeps the user's own trash out of the test.
    // The file then has to turn up in Trash/files below it, as the freedesktop.org trash layout
    // has it.
    Result r = vrx(dir, {"delete", "--trash", a}, {"XDG_DATA_HOME=" + dir.path() + "/data"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("trashed  " + a), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "data/Trash/files/a.txt"), "a");
    // A non-empty folder is kept unless the policy says otherwise.
    r = vrx(dir, {"delete", dir / "full"});
    EXPECT_NE(r.out.find("skipped  " + dir.path() + "/full"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "full/inner.txt"));
    // For delete the option decides about folders that are not empty: "overwrite" removes them
    // with their contents, whereas "older" is rejected in the test above.
    r = vrx(dir, {"delete", "--overwrite", "overwrite", dir / "full"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "full"));
}

// Runs vrx on a terminal whose keyboard has already typed `typed`; returns what it showed.
Result vrxOnTerminal(std::vector<std::string> args, const std::string& typed)
{
    // out gets standard output and error mixed, since both go to the same terminal; err is used
    // only to say that the typing failed.
    Result result;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
    const std::string program = std::string(VRX_BINARY_DIR) + "/bin/vrx";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // One terminal serves as input, output and error, so each of the three looks interactive to
    // the program. The child then closes its copy of master, the end that belongs to the test.
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_adddup2(&actions, slave, fd);
    posix_spawn_file_actions_addclose(&actions, master);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    if (spawned != 0) {
        ::close(master);
        return result;
    }
    // The terminal keeps the keys until the program reads them, so they can be sent before the
    // first question appears. With echo on, they also show up in out.
    if (::write(master, typed.data(), typed.size()) < 0) result.err = "write failed";
    char buffer[4096];
    // The end is noticed only because the parent closed its own copy of slave after the spawn.
    // While one copy stays open, read has no reason to fail.
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // Ten seconds without output end the reading; poll gives 0 for that and a negative number
        // for an error.
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;   // EIO once the program has exited
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The same kind of copy skips existing targets when it has no terminal; here each of the two
// clashes is put to the user.
TEST(FileOperationCommands, OnATerminalTheQuestionsAreAsked)
{
    TempDir dir;
    if (!fs::exists(std::string(VRX_BINARY_DIR) + "/bin/vrx")) GTEST_SKIP() << "vrx not built";
    const std::string a = dir.write("src/a.txt", "new a");
    const std::string b = dir.write("src/b.txt", "new b");
    dir.write("dst/a.txt", "old a");
    dir.write("dst/b.txt", "old b");
    // An unknown key asks again; then Yes for a.txt and No for b.txt.
    const Result r = vrxOnTerminal({"copy", a, b, dir / "dst"}, "x\ny\nn\n");
    // An answer of No leaves the exit code at 0, as a declined file is not a failed one.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Overwrite confirmation"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[l] Yes all older"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(dir / "dst/a.txt"), "new a");
    EXPECT_EQ(readFile(dir / "dst/b.txt"), "old b");
}

}  // namespace
}  // namespace vrx::fileops
