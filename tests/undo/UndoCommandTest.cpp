// vrx undo as a user runs it: after replace, batch, move and delete to the trash, and after a
// run killed with SIGKILL at a random moment, the tree comes back byte for byte, with its
// permissions and times; a file changed after the run is refused and left alone.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vrx::test::ErrorOutput;

std::string vrx() { return std::string(VRX_BINARY_DIR) + "/bin/vrx"; }

// Each Sandbox owns one temporary directory holding both the tree and the program's data. Runs in
// one Sandbox therefore see each other's undo records and trash, while another Sandbox starts with
// none.
struct Sandbox {
    vrx::test::TempDir dir;
    std::vector<std::string> env() const
    {
        // XDG_DATA_HOME points into the temporary directory, which keeps the undo records and the
        // trash of these runs out of the home of whoever runs the tests.
        return {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + dir / "data", "TMPDIR=/tmp"};
    }
    vrx::test::ProgramRun run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), vrx());
        return vrx::test::runProgram(args, env(), ErrorOutput::Dropped);
    }
    std::string tree() const { return dir / "tree"; }
};

// Names, contents, permission bits and write times of a tree.
std::string snapshot(const std::string& root)
{
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        // lstat describes a symbolic link itself instead of the file it points to.
        lstat(e.path().c_str(), &st);
        std::string line = fs::relative(e.path(), root).string() + " " + std::to_string(st.st_mode) + " ";
        // Directories and links add only their name and mode. A directory's write time moves
        // whenever an entry is created or removed in it, so comparing it would fail even after a
        // complete undo.
        if (S_ISREG(st.st_mode))
            line += std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                    vrx::test::readFile(e.path().string());
        entries.push_back(line);
    }
    // Directory iteration has no fixed order; sorting lets two snapshots be compared as plain
    // strings.
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) all += e + "\n";
    return all;
}

// Every third file goes into sub/ and every fourth gets mode 0640. With 12 files, sub/ holds f0,
// f3, f6 and f9, and the other eight lie at the top, among them f1, f2 and f4, which the move and
// trash test names.
void makeTree(const Sandbox& box, std::mt19937& rng, int files)
{
    const char* words[] = {"alpha", "Alpha", "beta", "ёлка", " ", "\n", "gamma"};
    for (int k = 0; k < files; ++k) {
        std::string content;
        // Between 0 and 39 words are joined without separators, so a file may be empty or lack any
        // word that a command looks for.
        for (int w = static_cast<int>(rng() % 40); w > 0; --w) content += words[rng() % std::size(words)];
        const std::string path = box.dir.write("tree/" + std::string(k % 3 == 0 ? "sub/" : "") + "f" + std::to_string(k) + ".txt", content);
        chmod(path.c_str(), k % 4 == 0 ? 0640 : 0644);
        // The times are set last, because writing the content would reset them. Each file gets its
        // own second plus 123 ns in the write time (f5 gets 1600000005.123), so a restore that
        // keeps only whole seconds is noticed.
        const struct timespec times[2] = {{1600000000 + k, 0}, {1600000000 + k, 123}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
}

TEST(UndoCommand, ReplaceAndBatchRunsComeBackExactly)
{
    // A fixed seed gives the same trees on every run of the test, so a failure can be repeated.
    std::mt19937 rng(7);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"replace", "--find", "alpha", "--with", "omega"},
          std::vector<std::string>{"replace", "--find", "ёлка", "--mode", "delete"},
          std::vector<std::string>{"batch", "--table", "TABLE"}}) {
        Sandbox box;
        makeTree(box, rng, 30);
        // The table lies beside the tree, not in it: the recursive run does not reach it and the
        // snapshot does not include it.
        const std::string table = box.dir.write("t.rtbl", "alpha=A\r\nbeta=BETA BETA\r\n");
        const std::string before = snapshot(box.tree());
        std::vector<std::string> args = command;
        // TABLE is a placeholder, since the real path is known only once this round's Sandbox
        // exists.
        if (args.back() == "TABLE") args.back() = table;
        args.insert(args.end(), {"-r", box.tree()});
        ASSERT_EQ(box.run(args).status, 0) << command[0];
        // Without this check, a command that changed nothing would pass the comparison after undo.
        ASSERT_NE(snapshot(box.tree()), before) << command[0];
        const auto undo = box.run({"undo"});
        EXPECT_EQ(undo.status, 0) << undo.out;
        EXPECT_EQ(snapshot(box.tree()), before) << command[0];
        EXPECT_EQ(box.run({"undo"}).status, 1);   // nothing left to take back
    }
}

TEST(UndoCommand, AFileChangedAfterTheRunIsKeptAndReported)
{
    Sandbox box;
    const std::string a = box.dir.write("tree/a.txt", "alpha\n");
    const std::string b = box.dir.write("tree/b.txt", "alpha\n");
    ASSERT_EQ(box.run({"replace", "--find", "alpha", "--with", "omega", a, b}).status, 0);
    box.dir.write("tree/b.txt", "edited by hand\n");
    const auto undo = box.run({"undo"});
    // One kept file is enough for status 1, even though the other file was restored in the same
    // run.
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.out.find("restored\t" + a), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("kept\t" + b + "\tchanged since the run"), std::string::npos) << undo.out;
    EXPECT_EQ(vrx::test::readFile(a), "alpha\n");
    EXPECT_EQ(vrx::test::readFile(b), "edited by hand\n");
}

TEST(UndoCommand, MovesAndTheTrashComeBack)
{
    Sandbox box;
    std::mt19937 rng(3);
    makeTree(box, rng, 12);
    // Writing this file creates the destination directory for the move, outside the tree that is
    // compared.
    box.dir.write("elsewhere/.keep", "");
    const std::string before = snapshot(box.tree());
    ASSERT_EQ(box.run({"move", box.tree() + "/sub", box.tree() + "/f1.txt", box.dir / "elsewhere/"}).status, 0);
    ASSERT_EQ(box.run({"delete", "--trash", box.tree() + "/f2.txt", box.tree() + "/f4.txt"}).status, 0);
    ASSERT_NE(snapshot(box.tree()), before);
    const auto list = box.run({"undo", "--list"});
    EXPECT_EQ(list.out.substr(0, 6), "trash\t") << list.out;   // newest first
    // Plain undo takes the newest run, here the trash one; the older move is then chosen by its
    // kind.
    EXPECT_EQ(box.run({"undo"}).status, 0);
    EXPECT_EQ(box.run({"undo", "--kind", "move"}).status, 0);
    EXPECT_EQ(snapshot(box.tree()), before);
    // The trashed files must have left the trash, not just been copied back. is_empty throws if
    // the directory is missing, so that fails the test too.
    EXPECT_TRUE(fs::is_empty(box.dir / "data/Trash/files"));
}

TEST(UndoCommand, OnlyTheLastRunOfAKindIsKept)
{
    Sandbox box;
    const std::string a = box.dir.write("tree/a.txt", "one\n");
    ASSERT_EQ(box.run({"replace", "--find", "one", "--with", "two", a}).status, 0);
    ASSERT_EQ(box.run({"replace", "--find", "two", "--with", "three", a}).status, 0);
    const auto list = box.run({"undo", "--list"});
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;
    EXPECT_EQ(box.run({"undo"}).status, 0);
    // The content went from one to two to three; undo goes back a single step, to two.
    EXPECT_EQ(vrx::test::readFile(a), "two\n");
}

// SIGKILL at a random moment of a run over many files, then vrx undo: every file that was
// changed comes back, and nothing the run left behind (temporary files) stays.
TEST(UndoCommand, AKilledRunIsTakenBackExactly)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        Sandbox box;
        makeTree(box, rng, 1500);
        const std::string before = snapshot(box.tree());
        std::vector<std::string> args{vrx(), "replace", "--find", "alpha", "--with", "omega", "-r", "--quiet", box.tree()};
        std::vector<char*> argv;
        // argv and envp only point into the strings of args and env, so both vectors must stay
        // unchanged until the spawn; the loops take references because pointers into copies would
        // dangle.
        for (std::string& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = box.env();
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
        // The wait is 20 to 169 ms. If the run has already ended by then, its pid stays reserved
        // until waitpid, so the kill cannot hit another process.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 150));
        kill(pid, SIGKILL);
        int status = 0;
        // Undo may start only once the killed process is gone.
        waitpid(pid, &status, 0);
        // The status is not checked, since a run killed before its first change may leave nothing
        // to undo. The snapshot decides, and a leftover temporary file would show in it as an
        // extra entry.
        box.run({"undo"});
        EXPECT_EQ(snapshot(box.tree()), before) << "round " << round;
    }
}

}  // namespace
