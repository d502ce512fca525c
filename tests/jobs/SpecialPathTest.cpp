// vrx over what a shell hands it besides plain files: links by bare and relative names,
// pipes, sockets and devices.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vrx::test {
namespace {

// A hang must fail the case, not the whole suite: every run is bounded.
ProgramRun runVrx(std::vector<std::string> args, const std::string& folder = {})
{
    // The prefix goes in front of vrx's own arguments. A run that takes longer than ten seconds is
    // killed and then ends with neither 0 nor 1, so the status checks in the tests catch it.
    args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", "10", std::string(VRX_BINARY_DIR) + "/bin/vrx"});
    // Error output is merged into the normal output, so tests search one text for both. The folder
    // becomes the program's working folder, which the tests with relative names depend on.
    return runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, ErrorOutput::Merged, folder);
}

// Looks at the link itself and not at what it points to. It turns false if a run put a regular
// file in the link's place.
bool isLink(const std::string& path) { return std::filesystem::is_symlink(path); }

// A link's target counts from the folder that holds the link. For sub/link.txt with the target
// ../real.txt the file is sub/../real.txt, so real.txt in the test folder; taken from the working
// folder it would lie outside.
TEST(LinkTargets, RelativeTargetIsRelativeToTheLinksFolder)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;   // link, target as written
        std::string given;                                        // what the user types
    } cases[] = {
        {"bare", {{"link.txt", "real.txt"}}, "link.txt"},
        {"dot", {{"link.txt", "real.txt"}}, "./link.txt"},
        {"nested", {{"sub/link.txt", "../real.txt"}}, "sub/link.txt"},
        {"chained", {{"chain.txt", "sub/link.txt"}, {"sub/link.txt", "../real.txt"}}, "chain.txt"},
        {"chained through a bare name", {{"a.txt", "b.txt"}, {"b.txt", "real.txt"}}, "a.txt"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string real = dir.write("real.txt", "one cat");
        std::filesystem::create_directory(dir / "sub");
        // The target is stored as plain text and need not exist yet, so the chained rows can make
        // the first link before the second one.
        for (const auto& [link, target] : c.links) ASSERT_EQ(::symlink(target.c_str(), (dir / link).c_str()), 0);
        // Runs inside the test folder, so that a bare "link.txt" reaches the program without any
        // folder part.
        const ProgramRun r = runVrx({"replace", "--find", "cat", "--with", "dog", c.given}, dir.path());
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        EXPECT_EQ(readFile(real), "one dog") << c.name;
        // Writing the result over the link's own name would still give the right text, but would
        // leave a regular file where the link was.
        for (const auto& [link, target] : c.links) EXPECT_TRUE(isLink(dir / link)) << c.name;
    }
}

TEST(LinkTargets, ReportThroughABareLinkLandsBesideIt)
{
    TempDir dir;
    dir.write("a.txt", "cat");
    // out.html does not exist at this point, so the report has to be created through a link that
    // points to nothing yet.
    ASSERT_EQ(::symlink("out.html", (dir / "report.html").c_str()), 0);
    const ProgramRun r = runVrx({"replace", "--find", "cat", "--with", "dog", "--report", "report.html", "a.txt"},
                                dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(isLink(dir / "report.html"));
    EXPECT_NE(readFile(dir / "out.html").find("a.txt"), std::string::npos);
}

// A named pipe without a writer blocks whoever opens it plainly; the run must go on.
TEST(SpecialFiles, FailWithoutWaitingInEveryMode)
{
    TempDir dir;
    const std::string table = dir.write("t.rtbl", "cat=dog\r\n");
    const std::string plain = dir.write("plain.txt", "cat");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    // Links are followed before the kind of file is judged, so this one must give the same reason
    // as the pipe itself.
    ASSERT_EQ(::symlink("pipe", (dir / "pipe-link").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket";
    // A socket's address has a small fixed buffer for the path. The strict comparison leaves room
    // for the closing zero, which comes from the zeroed struct because copy adds none.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is enough to create the socket's file in the folder; nobody needs to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // One command per way of opening files: replacing, counting, inserting at the head, working
    // between two marks, and a batch table. Each is run against each special file.
    const std::vector<std::vector<std::string>> commands = {
        {"replace", "--find", "cat", "--with", "dog"},
        {"replace", "--find", "cat", "--mode", "count"},
        {"replace", "--find", "cat", "--mode", "head"},
        {"replace", "--find", "cat", "--with", "x", "--mode", "between", "--ending", "y"},
        {"batch", "--table", table},
    };
    const std::pair<std::string, std::string> specials[] = {
        {dir / "pipe", "a named pipe, not a regular file"},
        {dir / "pipe-link", "a named pipe, not a regular file"},
        {socketPath, "a socket, not a regular file"},
        {"/dev/null", "a device, not a regular file"},
    };
    for (const auto& [special, reason] : specials) {
        for (auto args : commands) {
            args.push_back(special);
            const ProgramRun r = runVrx(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << special << "\n" << r.out;
            // The result line is split by tabs: status, three numbers that stay zero because
            // nothing was read, the path as given, and the reason.
            EXPECT_NE(r.out.find("failed\t0\t0\t0\t" + special + "\t" + reason + "\n"), std::string::npos) << r.out;
        }
    }
    // The files after it are still done.
    const ProgramRun r = runVrx({"replace", "--find", "cat", "--with", "dog", dir / "pipe", plain});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(readFile(plain), "dog");
    ::close(sock);
}

// A chain of folders deeper than a path may be long, each holding one file: made and removed
// through folder descriptors, since no path reaches the bottom.
class DeepTree {
public:
    DeepTree(const std::string& root, int levels) : root_(root)
    {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        // Each round works relative to the current folder's descriptor, so no call gets a long
        // path. The loop ends early if a folder cannot be opened.
        for (int i = 0; i < levels && fd >= 0; ++i) {
            const int file = ::openat(fd, ("f" + std::to_string(i) + ".txt").c_str(), O_WRONLY | O_CREAT, 0644);
            if (file >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(file, "cat", 3);
                ::close(file);
            }
            ::mkdirat(fd, kName.c_str(), 0755);
            // The next level is opened before the current one is closed, and then takes its place,
            // so the descriptors do not pile up.
            const int next = ::openat(fd, kName.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) ::close(fd);
    }
    // Has to run before the TempDir that holds the tree is removed. The test ensures that by
    // declaring the tree after the folder.
    ~DeepTree() { removeBelow(::open(root_.c_str(), O_RDONLY | O_DIRECTORY)); }
    static inline const std::string kName = std::string(200, 'd');

private:
    // Empties a folder from the bottom up and closes the descriptor it was given. A folder can be
    // removed only when it is empty, so the level below is cleared first; the recursion ends where
    // no subfolder can be opened.
    static void removeBelow(int fd)
    {
        if (fd < 0) return;
        const int sub = ::openat(fd, kName.c_str(), O_RDONLY | O_DIRECTORY);
        removeBelow(sub);
        ::unlinkat(fd, kName.c_str(), AT_REMOVEDIR);
        // The folder's own level is not known here, so the names f0.txt to f63.txt are all tried
        // and misses are ignored. A tree of more than 64 levels would need a higher limit.
        for (int i = 0; i < 64; ++i) ::unlinkat(fd, ("f" + std::to_string(i) + ".txt").c_str(), 0);
        ::close(fd);
    }
    std::string root_;
};

TEST(SpecialFiles, PathsTooLongToReachAreNamedNeverDropped)
{
    TempDir dir;
    // Each level adds 201 bytes to the path, the name and a slash. Twenty levels make 4020, close
    // to the 4096 that Linux allows for a path.
    const DeepTree tree(dir.path(), 30);   // the files below about 20 levels are out of reach
    const ProgramRun replace = runVrx({"replace", "--find", "cat", "--with", "dog", "-r", dir.path()});
    EXPECT_EQ(replace.status, 1) << replace.out.substr(replace.out.size() - 300);
    EXPECT_NE(replace.out.find(": cannot reach " + dir.path() + "/"), std::string::npos);
    EXPECT_NE(replace.out.find("File name too long"), std::string::npos);
    // The files that can be reached are still changed, even though the run as a whole reports
    // failure.
    EXPECT_EQ(readFile(dir / "f0.txt"), "dog");
    const ProgramRun find = runVrx({"find", "--name", "*.txt", dir.path()});
    EXPECT_EQ(find.status, 1);
    EXPECT_NE(find.out.find("File name too long"), std::string::npos);
}

}  // namespace
}  // namespace vrx::test
