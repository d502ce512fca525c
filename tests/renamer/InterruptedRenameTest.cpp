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

// With fewer files it becomes likelier that a run ends before its signal arrives, which counts as
// a miss.
constexpr int kFiles = 10000;

std::size_t renamedIn(const std::string& folder)
{
    // With the error code a folder that cannot be read ends the loop instead of throwing, and the
    // count stays at what was seen.
    std::error_code ignored;
    std::size_t n = 0;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        n += it->path().filename().string().starts_with("new-");
    return n;
}

// One run of vrx rename hit by the signal at a random moment, then undone; false when the run
// finished before the signal came.
bool interruptAndUndo(const char* name, int signal, std::mt19937& random)
{
    TempDir dir;
    fs::create_directory(dir / "files");
    std::vector<std::string> args{std::string(VRX_BINARY_DIR) + "/bin/vrx", "rename", "--name", "new-[C]"};
    // Each file holds its own number, so the check after the undo proves that the right content is
    // back under each name, not merely that the names exist.
    for (int i = 0; i < kFiles; ++i) args.push_back(dir.write("files/old-" + std::to_string(i), std::to_string(i)));
    // Both runs get this environment, so --undo finds the journal of the interrupted run and stays
    // away from the user's own data.
    const std::vector<std::string> env{"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir.path() + "/data"};
    const pid_t pid = startProgram(args, env, dir / "out", dir / "err");
    EXPECT_GT(pid, 0);
    // The failure is already recorded; true keeps the caller from trying again.
    if (pid <= 0) return true;
    // Files are renamed in the order given: old-K gone means K of them are done.
    const int when = std::uniform_int_distribution<int>(1, kFiles / 2)(random);
    // Waits at least five seconds in total before giving up, and then the signal is sent anyway.
    // As the chosen file lies in the first half, thousands are still to be renamed when it
    // disappears.
    for (int i = 0; i < 50000 && fs::exists(dir / ("files/old-" + std::to_string(when))); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ::kill(pid, signal);
    // The program must have ended before the files are counted, or it could still be renaming.
    const int status = waitProgram(pid);
    const std::size_t renamed = renamedIn(dir / "files");
    if (status == 0 && renamed == kFiles) return false;
    EXPECT_GT(renamed, 0u) << name;
    if (signal == SIGKILL) {
        // A killed program cannot report anything, so its status is 128 plus the signal number.
        // The other two signals let it stop in order, print its totals and exit with 1.
        EXPECT_EQ(status, 128 + SIGKILL) << name;
    } else {
        EXPECT_EQ(status, 1) << name;
        EXPECT_NE(readFile(dir / "out").find(" failed\n"), std::string::npos) << name << ": no totals";
        EXPECT_NE(readFile(dir / "err").find("stopped"), std::string::npos) << name;
    }

    const ProgramRun undo = runProgram({args[0], "rename", "--undo"}, env, ErrorOutput::Merged);
    EXPECT_EQ(undo.status, 0) << name << "\n" << undo.out.substr(0, 500);
    std::size_t back = 0;
    for (int i = 0; i < kFiles; ++i) back += readFile(dir / ("files/old-" + std::to_string(i))) == std::to_string(i);
    EXPECT_EQ(back, static_cast<std::size_t>(kFiles)) << name << " after " << renamed << " renames";
    EXPECT_EQ(renamedIn(dir / "files"), 0u) << name;
    return true;
}

TEST(InterruptedRename, UndoGivesBackEveryNameAfterAStopOrAKill)
{
    std::mt19937 random(std::random_device{}());
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"kill -9", SIGKILL}, {"Ctrl+C", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const auto& c : cases) {
        bool hit = false;
        // Stops at the first attempt the signal really interrupted; up to five are made, because a
        // fast run may finish first.
        for (int attempt = 0; attempt < 5 && !hit; ++attempt) hit = interruptAndUndo(c.name, c.signal, random);
        EXPECT_TRUE(hit) << c.name << ": every run ended before the signal came";
    }
}

}  // namespace
}  // namespace vrx::test
