// vrx copy / move / delete stopped from outside: by Ctrl+C, SIGTERM or a closed terminal.

#include "fileops/PendingTarget.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <map>
#include <random>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vrx::test {
namespace {

namespace fs = std::filesystem;

// Enough files that a signal sent after about twenty of them should find the run still busy.
constexpr int kFiles = 4000;

// Each file has its own text, content(7) being "file 7" and a newline, so a check notices a file
// that was cut short or holds the data of another.
std::string content(int i) { return "file " + std::to_string(i) + "\n"; }

// Makes src with f0 to f3999 and a list of their full paths, one on each line, for --files-from.
// The list lies outside src, so it is not copied along, and it is written out completely when the
// stream closes on return.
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

// Counts direct entries, hidden ones included. The folder is read while vrx is changing it, so an
// error ends the count instead of throwing; a folder that can't be opened counts as 0.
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
    // 20000 waits of 100 microseconds make at least two seconds. After that the signal goes out
    // even if ready() never became true, so the loop can't run forever.
    for (int i = 0; i < 20000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    ::kill(pid, signal);
    return waitProgram(pid);
}

// A command and the signal that is to stop it. args[0] has to be copy, move or delete, because
// stopOnce chooses its checks by that word.
struct SignalCase {
    const char* name;
    std::vector<std::string> args;   // after "vrx"; "@" stands for the test folder
    int signal;
};

// One run stopped by the signal; false when it finished before the signal came.
bool stopOnce(const SignalCase& c)
{
    // Each attempt needs a tree of its own, since the run before it has moved, copied or deleted
    // part of the old one.
    TempDir dir;
    makeTree(dir);
    fs::create_directory(dir / "dst");
    std::vector<std::string> args{std::string(VRX_BINARY_DIR) + "/bin/vrx"};
    for (const std::string& a : c.args) args.push_back(a.starts_with("@") ? dir.path() + a.substr(1) : a);
    const pid_t pid =
        startProgram(args, {"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir.path() + "/data"}, dir / "out", dir / "err");
    EXPECT_GT(pid, 0);
    // Returning true keeps the caller from trying again; the expectation above has already marked
    // the test as failed.
    if (pid <= 0) return true;
    const bool deleting = c.args[0] == "delete";
    // copy is given the folder src, which arrives as dst/src, while move is given the single files
    // of the list, which arrive in dst itself. For delete this path is never filled, so inTarget
    // stays false.
    const std::string target = c.args[0] == "move" ? dir / "dst" : dir / "dst/src";
    const int status = interruptWhen(pid, c.signal, [&] {
        // f20 is the 21st name in the list, so its absence shows that the deleting is under way.
        // The other two commands count as begun with more than 20 entries in the target.
        return deleting ? !fs::exists(dir / "src/f20") : fs::exists(target) && entriesIn(target) > 20;
    });
    // Exit code 0 with nothing on the error output means that the run was over before the signal
    // took effect, so there is nothing to judge.
    if (status == 0 && readFile(dir / "err").empty()) return false;

    const std::string out = readFile(dir / "out");
    // Only the last 300 characters go into failure messages. The comparison keeps the unsigned
    // subtraction from wrapping around when the output is shorter.
    const std::string tail = out.substr(out.size() > 300 ? out.size() - 300 : 0);
    EXPECT_EQ(status, 1) << c.name << "\n" << tail << readFile(dir / "err");
    // In a status line "failed" comes first and is followed by blanks; at the end of a line it
    // belongs to the totals, as in "0 failed".
    EXPECT_NE(out.find(" failed\n"), std::string::npos) << c.name << ": no totals\n" << tail;
    EXPECT_NE(readFile(dir / "err").find("stopped"), std::string::npos) << c.name;
    // Every file is whole where it is, and in one place only (a copy may be in both).
    int done = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i);
        const bool inSource = fs::exists(dir / ("src/" + name));
        const std::string moved = target + "/" + name;
        const bool inTarget = fs::exists(moved);
        if (inSource) {
            EXPECT_EQ(readFile(dir / ("src/" + name)), content(i)) << c.name << " " << name;
        }
        if (inTarget) {
            EXPECT_EQ(readFile(moved), content(i)) << c.name << " " << name;
        }
        if (c.args[0] == "copy") {
            EXPECT_TRUE(inSource) << c.name << " " << name;
        }
        if (c.args[0] == "move") {
            // Exactly one of the two must hold: neither would be a lost file, both a source left
            // behind after its file arrived.
            EXPECT_NE(inSource, inTarget) << c.name << " " << name;
        }
        // Progress is what has gone from the source for delete, and what has arrived in the target
        // for the others.
        done += deleting ? !inSource : inTarget;
    }
    EXPECT_GT(done, 0) << c.name;
    EXPECT_LT(done, kFiles) << c.name;
    // Nothing half-made is left beside the copies.
    if (c.args[0] == "copy") {
        // Hidden entries are counted too, so a part file left beside the copies would make this
        // number larger than done.
        EXPECT_EQ(entriesIn(target), static_cast<std::size_t>(done)) << c.name;
    }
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

// What a user compares after a copy: every name below root with its kind, content, mode and
// modification time.
std::map<std::string, std::string> treeOf(const std::string& root)
{
    // The keys are relative to root and sorted, so two trees in different places compare equal
    // whatever order the file system lists them in.
    std::map<std::string, std::string> out;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(item.path().c_str(), &st);
        std::string line = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                           std::to_string(st.st_mtim.tv_nsec);
        // Contents go in as a hash, which keeps the map small even with a file of 48 MiB. Other
        // kinds of entry are compared by mode and time alone.
        if (S_ISREG(st.st_mode)) line += " " + std::to_string(std::hash<std::string>{}(readFile(item.path())));
        out[fs::relative(item.path(), root).string()] = line;
    }
    return out;
}

void setTime(const std::string& path, long seconds)
{
    // The first entry is the access time, the second the modification time. Its odd nanoseconds
    // show whether a copy keeps the fraction of a second as well.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// SIGKILL can't be caught, so the killed run has no chance to tidy up. The same command run again
// has to cope with what is left and end with a tree equal to the source.
TEST(InterruptedRun, KilledCopyRunAgainGivesTheSourceTree)
{
    TempDir dir;
    // Folders of their own modes and times, small files, and one large file to be killed in.
    const std::string src = dir / "src";
    std::string large(48u << 20, '\0');
    std::mt19937 random(std::random_device{}());
    // One random byte at the start of every 4096 makes the blocks differ, so a missing or
    // misplaced one should change the hash.
    for (std::size_t i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>(random());
    dir.write("src/a/big.bin", large);
    for (int i = 0; i < 200; ++i) dir.write("src/a/b/small" + std::to_string(i), content(i));
    dir.write("src/c/last.txt", "last");
    ::chmod((dir / "src/a/big.bin").c_str(), 0640);
    ::chmod((dir / "src/a/b").c_str(), 0750);
    ::chmod((dir / "src/c").c_str(), 0711);
    // The times are set after all files are in place, because making an entry changes the time of
    // its folder. The length of the name sets the second: "a" gets 1500000001 and "a/big.bin"
    // 1500000009.
    for (const char* name : {"a/big.bin", "a/b/small7", "c/last.txt", "a/b", "c", "a"})
        setTime(src + "/" + name, 1500000000 + static_cast<long>(std::strlen(name)));
    const auto source = treeOf(src);
    const std::vector<std::string> args{std::string(VRX_BINARY_DIR) + "/bin/vrx", "copy", src, dir / "dst/"};
    const std::vector<std::string> env{"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir.path() + "/data"};

    int killedMidway = 0;
    for (int round = 0; round < 6; ++round) {
        // Without the old dst, each round meets only what its own killed run left.
        fs::remove_all(dir / "dst");
        // A first run killed at some moment, then the very same command again.
        const pid_t pid = startProgram(args, env, dir / "out", dir / "err");
        ASSERT_GT(pid, 0);
        // A wait of 0 to 60 milliseconds puts the kill at a different point of the copy from round
        // to round.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        ::kill(pid, SIGKILL);
        // 128 + 9 = 137 stands for an end by SIGKILL. A run that finished before the kill adds
        // nothing.
        killedMidway += waitProgram(pid) == 128 + SIGKILL;
        const ProgramRun again = runProgram(args, env, ErrorOutput::Merged);
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(treeOf(dir / "dst/src"), source) << "round " << round;
    }
    // If no round was killed in time, the test would have shown only that a finished copy can be
    // repeated.
    EXPECT_GT(killedMidway, 0);
}

TEST(InterruptedRun, LeftoverPartsOfADeadRunGoAndALivingOnesStay)
{
    TempDir dir;
    const std::string dead = dir.write(".a.txt.vrxpart0", "cut short");
    const std::string living = dir.write(".b.txt.vrxpart12", "being written");
    const std::string longName = dir.write(".vrxpart3", "a long name's part");
    const std::vector<std::string> kept = {dir.write("x.vrxpart1", "not hidden"), dir.write(".notes.vrxpart", "no number"),
                                           dir.write(".vrxpart1.txt", "another ending")};
    // The lock plays the part of a run that is still writing. flock ties it to this open file, so
    // a second open of the same file conflicts with it even within one process; holder therefore
    // stays open until the checks are done.
    const int holder = ::open(living.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // The two are .a.txt.vrxpart0 and .vrxpart3. The locked part does not count, and each name in
    // kept lacks something: the leading dot, the number, or the number at the very end.
    EXPECT_EQ(fileops::RemoveLeftoverParts(dir.path()), 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(longName));
    EXPECT_TRUE(fs::exists(living));
    for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    ::close(holder);
}

}  // namespace
}  // namespace vrx::test
