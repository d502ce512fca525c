// vrx over what a shell hands it besides plain files: links by bare and relative names,
// pipes, sockets and devices.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", "10", std::string(VRX_BINARY_DIR) + "/bin/vrx"});
    return runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, ErrorOutput::Merged, folder);
}

bool isLink(const std::string& path) { return std::filesystem::is_symlink(path); }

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
        for (const auto& [link, target] : c.links) ASSERT_EQ(::symlink(target.c_str(), (dir / link).c_str()), 0);
        const ProgramRun r = runVrx({"replace", "--find", "cat", "--with", "dog", c.given}, dir.path());
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        EXPECT_EQ(readFile(real), "one dog") << c.name;
        for (const auto& [link, target] : c.links) EXPECT_TRUE(isLink(dir / link)) << c.name;
    }
}

TEST(LinkTargets, ReportThroughABareLinkLandsBesideIt)
{
    TempDir dir;
    dir.write("a.txt", "cat");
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
    ASSERT_EQ(::symlink("pipe", (dir / "pipe-link").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::vector<std::vector<std::string>> commands = {
        {"replace", "--find", "cat", "--with", "dog"},
        {"replace", "--find", "cat", "--mode", "count"},
        {"replace", "--find", "cat", "--mode", "head"},
        {"replace", "--find", "cat", "--with", "x", "--mode", "between", "--ending", "y"},
        {"batch", "--table", table},
    };
    for (const std::string& special : {dir / "pipe", dir / "pipe-link", socketPath, std::string("/dev/null")}) {
        for (auto args : commands) {
            args.push_back(special);
            const ProgramRun r = runVrx(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << special << "\n" << r.out;
            EXPECT_NE(r.out.find("failed"), std::string::npos) << r.out;
        }
    }
    // The files after it are still done.
    const ProgramRun r = runVrx({"replace", "--find", "cat", "--with", "dog", dir / "pipe", plain});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(readFile(plain), "dog");
    ::close(sock);
}

}  // namespace
}  // namespace vrx::test
