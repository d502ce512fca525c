// vrx rename stopped or killed part way, then vrx rename --undo: every name comes back.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace vrx::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;

std::size_t renamedIn(const std::string& folder)
{
    std::error_code ignored;
    std::size_t n = 0;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        n += it->path().filename().string().starts_with("new-");
    return n;
}

TEST(InterruptedRename, UndoGivesBackEveryNameAfterAStopOrAKill)
{
    std::mt19937 random(std::random_device{}());
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"kill -9", SIGKILL}, {"Ctrl+C", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directory(dir / "files");
        std::vector<std::string> args{std::string(VRX_BINARY_DIR) + "/bin/vrx", "rename", "--name", "new-[C]"};
        for (int i = 0; i < kFiles; ++i) args.push_back(dir.write("files/old-" + std::to_string(i), std::to_string(i)));
        const std::vector<std::string> env{"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir.path() + "/data"};
        const pid_t pid = startProgram(args, env, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        // Some random moment once renaming has begun.
        const std::size_t when = std::uniform_int_distribution<std::size_t>(1, kFiles / 2)(random);
        for (int i = 0; i < 50000 && renamedIn(dir / "files") < when; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ::kill(pid, c.signal);
        const int status = waitProgram(pid);
        const std::size_t renamed = renamedIn(dir / "files");
        ASSERT_GT(renamed, 0u) << c.name;
        ASSERT_LT(renamed, static_cast<std::size_t>(kFiles)) << c.name << ": the run ended before the signal";
        if (c.signal == SIGKILL) {
            EXPECT_EQ(status, 128 + SIGKILL) << c.name;
        } else {
            EXPECT_EQ(status, 1) << c.name;
            EXPECT_NE(readFile(dir / "out").find(" failed\n"), std::string::npos) << c.name << ": no totals";
            EXPECT_NE(readFile(dir / "err").find("stopped"), std::string::npos) << c.name;
        }

        const ProgramRun undo = runProgram({args[0], "rename", "--undo"}, env, ErrorOutput::Merged);
        EXPECT_EQ(undo.status, 0) << c.name << "\n" << undo.out.substr(0, 500);
        std::size_t back = 0;
        for (int i = 0; i < kFiles; ++i)
            back += readFile(dir / ("files/old-" + std::to_string(i))) == std::to_string(i);
        EXPECT_EQ(back, static_cast<std::size_t>(kFiles)) << c.name << " after " << renamed << " renames";
        EXPECT_EQ(renamedIn(dir / "files"), 0u) << c.name;
    }
}

}  // namespace
}  // namespace vrx::test
