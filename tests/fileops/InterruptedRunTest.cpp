// vrx copy / move / delete stopped from outside: by Ctrl+C, SIGTERM or a closed terminal.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vrx::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 4000;

std::string content(int i) { return "file " + std::to_string(i) + "\n"; }

void makeTree(const TempDir& dir)
{
    fs::create_directory(dir / "src");
    std::ofstream list(dir / "list");
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i);
        dir.write("src/" + name, content(i));
        list << (dir / "src/") << name << "\n";
    }
}

std::size_t entriesIn(const std::string& folder)
{
    std::error_code ignored;
    std::size_t n = 0;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) ++n;
    return n;
}

// Waits until the run has visibly begun (ready() true), then sends the signal.
int interruptWhen(pid_t pid, int signal, const std::function<bool()>& ready)
{
    for (int i = 0; i < 20000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    ::kill(pid, signal);
    return waitProgram(pid);
}

struct SignalCase {
    const char* name;
    std::vector<std::string> args;   // after "vrx"; "@" stands for the test folder
    int signal;
};

// One run stopped by the signal; false when it finished before the signal came.
bool stopOnce(const SignalCase& c)
{
    TempDir dir;
    makeTree(dir);
    fs::create_directory(dir / "dst");
    std::vector<std::string> args{std::string(VRX_BINARY_DIR) + "/bin/vrx"};
    for (const std::string& a : c.args) args.push_back(a.starts_with("@") ? dir.path() + a.substr(1) : a);
    const pid_t pid =
        startProgram(args, {"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir.path() + "/data"}, dir / "out", dir / "err");
    EXPECT_GT(pid, 0);
    if (pid <= 0) return true;
    const bool deleting = c.args[0] == "delete";
    const std::string target = c.args[0] == "move" ? dir / "dst" : dir / "dst/src";
    const int status = interruptWhen(pid, c.signal, [&] {
        return deleting ? !fs::exists(dir / "src/f20") : fs::exists(target) && entriesIn(target) > 20;
    });
    if (status == 0 && readFile(dir / "err").empty()) return false;

    const std::string out = readFile(dir / "out");
    const std::string tail = out.substr(out.size() > 300 ? out.size() - 300 : 0);
    EXPECT_EQ(status, 1) << c.name << "\n" << tail << readFile(dir / "err");
    EXPECT_NE(out.find(" failed\n"), std::string::npos) << c.name << ": no totals\n" << tail;
    EXPECT_NE(readFile(dir / "err").find("stopped"), std::string::npos) << c.name;
    // Every file is whole where it is, and in one place only (a copy may be in both).
    int done = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i);
        const bool inSource = fs::exists(dir / ("src/" + name));
        const std::string moved = target + "/" + name;
        const bool inTarget = fs::exists(moved);
        if (inSource) EXPECT_EQ(readFile(dir / ("src/" + name)), content(i)) << c.name << " " << name;
        if (inTarget) EXPECT_EQ(readFile(moved), content(i)) << c.name << " " << name;
        if (c.args[0] == "copy") EXPECT_TRUE(inSource) << c.name << " " << name;
        if (c.args[0] == "move") EXPECT_NE(inSource, inTarget) << c.name << " " << name;
        done += deleting ? !inSource : inTarget;
    }
    EXPECT_GT(done, 0) << c.name;
    EXPECT_LT(done, kFiles) << c.name;
    // Nothing half-made is left beside the copies.
    if (c.args[0] == "copy") EXPECT_EQ(entriesIn(target), static_cast<std::size_t>(done)) << c.name;
    return true;
}

TEST(InterruptedRun, SignalsStopCleanlyWithTotals)
{
    const SignalCase cases[] = {
        {"copy, Ctrl+C", {"copy", "@/src", "@/dst/"}, SIGINT},
        {"copy, SIGTERM", {"copy", "@/src", "@/dst/"}, SIGTERM},
        {"copy, closed terminal", {"copy", "@/src", "@/dst/"}, SIGHUP},
        {"move, SIGTERM", {"move", "--files-from", "@/list", "@/dst/"}, SIGTERM},
        {"delete, Ctrl+C", {"delete", "--overwrite", "overwrite", "--files-from", "@/list"}, SIGINT},
    };
    for (const SignalCase& c : cases) {
        // A busy machine may let a run finish before the signal comes: then it is tried again.
        bool stopped = false;
        for (int attempt = 0; attempt < 5 && !stopped; ++attempt) stopped = stopOnce(c);
        EXPECT_TRUE(stopped) << c.name << ": every run ended before the signal came";
    }
}

}  // namespace
}  // namespace vrx::test
