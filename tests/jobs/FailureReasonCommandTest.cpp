// Why a file failed, as vrx replace and vrx batch tell it: the reason after the path on the
// file's line, and "reason" and "errno" in its JSON object.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vrx::test {
namespace {

// As root every folder is writable, so the program then runs as nobody.
ProgramRun runAsUser(std::vector<std::string> args)
{
    args.insert(args.begin(), std::string(VRX_BINARY_DIR) + "/bin/vrx");
    if (geteuid() == 0)
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return runProgram(std::move(args), {"LC_ALL=C.UTF-8", "HOME=/nonexistent"}, ErrorOutput::Dropped);
}

TEST(FailureReasonCommand, FailedLinesSayWhy)
{
    TempDir dir;
    chmod(dir.path().c_str(), 0755);   // nobody must reach the files
    const std::string table = dir.write("t.rtbl", "cat=dog\r\n");
    const std::string locked = dir.write("locked/f.txt", "a cat");
    chmod((dir / "locked").c_str(), 0555);
    const std::string pipe = dir / "pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    const std::string fine = dir.write("fine.txt", "a cat");
    chmod(fine.c_str(), 0666);
    chmod(dir.path().c_str(), 0777);   // ... and may rewrite the one beside them

    const std::string denied = "creating the temporary file: Permission denied";
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::string path;
        std::string reason;
        int error;
    } cases[] = {
        {"replace in a read-only folder", {"replace", "--find", "cat", "--with", "dog"}, locked, denied, EACCES},
        {"batch in a read-only folder", {"batch", "--table", table}, locked, denied, EACCES},
        {"replace on a pipe", {"replace", "--find", "cat", "--with", "dog"}, pipe, "a named pipe, not a regular file", 0},
        {"batch on a pipe", {"batch", "--table", table}, pipe, "a named pipe, not a regular file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.command;
        args.push_back(c.path);
        ProgramRun r = runAsUser(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "failed\t0\t" + std::string(c.error ? "5\t5\t" : "0\t0\t") +
                                                         c.path + "\t" + c.reason);
        args.insert(args.begin() + 1, "--json");
        r = runAsUser(args);
        EXPECT_NE(r.out.find(",\"reason\":\"" + c.reason + "\",\"errno\":" + std::to_string(c.error) + "}"),
                  std::string::npos)
            << r.out;
    }
    EXPECT_EQ(readFile(locked), "a cat");

    // A file that went well says nothing more; its JSON carries an empty reason.
    ProgramRun r = runAsUser({"replace", "--json", "--find", "cat", "--with", "dog", fine});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"status\":\"successful\",\"code\":2,\"detail\":0,\"count\":1,\"size_before\":5,"
                         "\"size_after\":5,\"encoding\":\"bytes\",\"reason\":\"\",\"errno\":0}"),
              std::string::npos)
        << r.out;
    r = runAsUser({"replace", "--find", "dog", "--with", "cat", fine});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "successful\t1\t5\t5\t" + fine);
}

}  // namespace
}  // namespace vrx::test
