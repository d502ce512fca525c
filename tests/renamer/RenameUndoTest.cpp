/*
 * Checks that a rename run, finished or killed halfway, can be taken back from the journal it
 * leaves on disk. Fixture runs the renamer over real files in one temporary folder and keeps the
 * journal in another; the journal path is what ties a run to the undo after it. A file's content
 * starts out as its name, so a map of the folder taken before the run and compared after the undo
 * shows whether the files are back under their own names. The last test leaves the renamer out and
 * checks reading and writing of the journal text alone.
 */
#include "renamer/RenameUndo.h"

#include "RenameSupport.h"

#include "platform/SystemCalls.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vrx {
namespace {

using test::RecordingHost;
using test::TempDir;

// The journal has a folder of its own so that folderContents(dir) sees just the renamed files;
// inside dir it would spoil the comparisons with the state before the run.
struct Fixture {
    TempDir dir;
    TempDir data;
    std::string journal = data / "state/last-rename.journal";

    // A failed ASSERT in here returns from run() only; the test that called it still goes on to
    // its own checks.
    void run(const std::vector<std::string>& names, const TRenamerFileStructure& settings)
    {
        RecordingHost host;
        TRenamer renamer(test::listOf(dir, names), host, settings);
        renamer.setJournalPath(journal);
        renamer.Execute();
        ASSERT_TRUE(renamer.journalError().empty()) << renamer.journalError();
    }
    TUndoResult undo() { return UndoLastRename(journal, [](const std::string&) { return false; }); }
};

// Ends the process without a word just before its n-th rename of a file, as kill -9 would.
class KilledBeforeRename : public os::SystemCalls {
public:
    // guard_ is declared after left_, so the count is set before this object is handed over to
    // receive the calls.
    explicit KilledBeforeRename(int n) : left_(n), guard_(*this) {}
    int renameat2(int a, const char* from, int b, const char* to, unsigned flags) override
    {
        // Targets with "journal" in their path are let through uncounted, so n numbers the renames
        // of files alone; with n = 1 the process ends before the first file moves. _exit runs no
        // destructors, so the child cannot clean up folders the parent still has to look at.
        if (std::string(to).find("journal") == std::string::npos && --left_ == 0) ::_exit(9);
        return SystemCalls::renameat2(a, from, b, to, flags);
    }

private:
    int left_;
    os::ScopedSystemCalls guard_;
};

TEST(UndoLastRename, AfterAKillAtAnyStepPutsBackExactlyThatRun)
{
    // A ring through a parked temporary name, a chain and a plain rename: every step of them
    // is a moment the run may die at.
    const std::vector<std::string> names = {"x.y.z", "z.x.y", "y.z.x", "m.n.o", "o.m.n", "p.jpg"};
    // No upper bound is needed: a child with fewer than killAt renames to do exits with 0, and
    // that ends the loop. Each round starts from fresh folders.
    for (int killAt = 1;; ++killAt) {
        Fixture f;
        test::makeFiles(f.dir, names);
        test::makeFiles(f.dir, {"earlier"});
        // Leaves "earlier-run" in the folder and a valid journal beside it. If the next run moved
        // files before replacing that journal, an early kill would make undo turn "earlier-run"
        // back into "earlier", and the comparison with `before` would fail.
        f.run({"earlier"}, test::maskSettings("earlier-run"));   // the journal of an older run
        const auto before = test::folderContents(f.dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The killer is set up in the child only, so the parent's undo works with the ordinary
        // system calls.
        if (child == 0) {
            KilledBeforeRename killer(killAt);
            RecordingHost host;
            TRenamer renamer(test::listOf(f.dir, names), host, test::maskSettings("[E]", "[N]"));
            renamer.setJournalPath(f.journal);
            renamer.Execute();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Both ways out of the child, 9 and 0, are normal exits; a crash by signal is not taken
        // for the planned kill.
        ASSERT_TRUE(WIFEXITED(status));
        const TUndoResult undone = f.undo();
        EXPECT_EQ(undone.journal, TJournalRead::Ok) << killAt;
        // The number of lines depends on how far the child got, so only their status is checked.
        for (const TUndoLine& line : undone.lines) EXPECT_EQ(line.status, kRenameSuccessful) << killAt << line.from;
        EXPECT_EQ(test::folderContents(f.dir), before) << "killed before rename " << killAt;
        if (WEXITSTATUS(status) == 0) {
            // Six files take at least six renames, so a child can get through with killAt 7 at the
            // earliest; a smaller number would mean that some renames were not seen by the killer.
            EXPECT_GT(killAt, 6);   // the run went through: every step was tried
            break;
        }
    }
}

TEST(UndoLastRename, RestoresEveryNameAfterChainsRingsAndNewFolders)
{
    Fixture f;
    const std::vector<std::string> names = {"f1", "f2", "f3", "x.y.z", "z.x.y", "y.z.x", "m.n.o", "o.m.n", "p.jpg"};
    test::makeFiles(f.dir, names);
    const auto before = test::folderContents(f.dir);
    // One run, one mask that puts the extension first: x.y.z -> z.x.y -> y.z.x -> x.y.z is a
    // ring, m.n.o -> o.m.n -> n.o.m a chain, p.jpg -> jpg.p a plain rename.
    f.run({"x.y.z", "z.x.y", "y.z.x", "m.n.o", "o.m.n", "p.jpg"}, test::maskSettings("[E]", "[N]"));
    // The content tells where a file came from: n.o.m must hold what was o.m.n, not the m.n.o that
    // moved into its place.
    EXPECT_EQ(test::readFile(f.dir / "n.o.m"), "o.m.n");
    EXPECT_EQ(test::readFile(f.dir / "z.x.y"), "x.y.z");
    TUndoResult undone = f.undo();
    EXPECT_EQ(undone.journal, TJournalRead::Ok);
    // One line per file: the extra step that parks a member of the ring under a temporary name
    // does not show up here.
    EXPECT_EQ(undone.lines.size(), 6u);
    EXPECT_EQ(test::folderContents(f.dir), before);

    TRenamerFileStructure settings;

    settings = test::maskSettings("f[C]", "");
    // The counter gives f1 -> f2, f2 -> f3, f3 -> f4, so f3 has to move first, and the undo has to
    // go the opposite way, starting with f2 -> f1.
    settings.CounterStart = 2;
    settings.CounterStep = 1;
    f.run({"f1", "f2", "f3"}, settings);
    EXPECT_EQ(test::readFile(f.dir / "f4"), "f3");
    undone = f.undo();
    ASSERT_EQ(undone.lines.size(), 3u);
    for (const TUndoLine& line : undone.lines) EXPECT_EQ(line.status, kRenameSuccessful) << line.from;
    EXPECT_EQ(test::folderContents(f.dir), before);

    f.run({"p.jpg"}, test::maskSettings("a/b/[N]"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "a/b/p.jpg"));
    f.undo();
    EXPECT_EQ(test::folderContents(f.dir), before);
    // folderContents lists regular files only, so empty folders left behind would pass the
    // comparison above.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "a"));   // the folders the run made are gone

    // The journal is used up: a second undo has nothing to do.
    EXPECT_EQ(f.undo().journal, TJournalRead::Missing);
}

TEST(UndoLastRename, LeavesFilesThatAreNoLongerWhereTheRunPutThem)
{
    Fixture f;
    test::makeFiles(f.dir, {"a.txt", "b.txt", "c.txt"});
    f.run({"a.txt", "b.txt", "c.txt"}, test::maskSettings("new_[N]"));
    // new_a moved on; new_b replaced by a different file of that name; new_c untouched.
    std::filesystem::rename(f.dir / "new_a.txt", f.dir / "elsewhere.txt");
    // A file system may give the new file the inode number just freed. The journal's identity has
    // a birth field besides the inode, which can still tell the two apart.
    std::filesystem::remove(f.dir / "new_b.txt");
    f.dir.write("new_b.txt", "newcomer");
    const TUndoResult undone = f.undo();
    ASSERT_EQ(undone.lines.size(), 3u);
    EXPECT_EQ(undone.lines[0].status, kUndoNotFound);
    EXPECT_EQ(undone.lines[1].status, kUndoNotFound);
    EXPECT_EQ(undone.lines[2].status, kRenameSuccessful);
    // In an undo line `from` is the name the run gave and `to` the old name it goes back to.
    EXPECT_EQ(undone.lines[2].from, f.dir / "new_c.txt");
    EXPECT_EQ(undone.lines[2].to, f.dir / "c.txt");
    EXPECT_EQ(test::folderContents(f.dir), (std::map<std::string, std::string>{
                                               {"elsewhere.txt", "a.txt"}, {"new_b.txt", "newcomer"}, {"c.txt", "c.txt"}}));
}

TEST(UndoLastRename, AnOldNameTakenMeanwhileFailsWithoutReplacing)
{
    Fixture f;
    test::makeFiles(f.dir, {"a.txt"});
    f.run({"a.txt"}, test::maskSettings("b"));
    f.dir.write("a.txt", "someone else");
    const TUndoResult undone = f.undo();
    ASSERT_EQ(undone.lines.size(), 1u);
    EXPECT_EQ(undone.lines[0].status, kRenameFailed);
    // The undo must not replace: "someone else" keeps a.txt, and the renamed file stays reachable
    // as b.txt.
    EXPECT_EQ(undone.lines[0].error, EEXIST);
    EXPECT_EQ(test::folderContents(f.dir),
              (std::map<std::string, std::string>{{"a.txt", "someone else"}, {"b.txt", "a.txt"}}));
}

TEST(RenameJournal, RoundTripsAnyNameAndRefusesDamage)
{
    TempDir data;
    const std::string path = data / "j";
    TRenameJournal journal;
    // Tabs part the fields of a journal line and a newline ends it, so these characters and the
    // backslash itself must be escaped to come back intact.
    journal.moves.push_back({"/x/tab\there", "/x/new\nline\\back", {12, 34, 56}});
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; reading it through a
    // signed type would fail or change it.
    journal.moves.push_back({"/x/ä b", "/x/#;=\r", {0, 18446744073709551615ULL, 0}});
    journal.createdFolders.push_back("/x/20130507");
    ASSERT_TRUE(WriteJournal(path, journal));
    TRenameJournal back;
    ASSERT_EQ(ReadJournal(path, back), TJournalRead::Ok);
    ASSERT_EQ(back.moves.size(), 2u);
    EXPECT_EQ(back.moves[0].from, journal.moves[0].from);
    EXPECT_EQ(back.moves[0].to, journal.moves[0].to);
    EXPECT_EQ(back.moves[0].identity.inode, 34u);
    EXPECT_EQ(back.moves[0].identity.birth, 56u);
    EXPECT_EQ(back.moves[1].to, journal.moves[1].to);
    EXPECT_EQ(back.moves[1].identity.inode, journal.moves[1].identity.inode);
    EXPECT_EQ(back.createdFolders, journal.createdFolders);

    const std::string text = test::readFile(path);
    // A move line is M, three numbers and two absolute paths, parted by tabs. The handwritten
    // lines break one of these rules at a time, so a reader that skips a check is caught by its
    // own case.
    const std::vector<std::string> damaged = {
        "",                                          // not ours
        text.substr(0, text.size() - 1),             // cut short
        "vornix rename journal 1\nM\t1\t2\t3\t/a\n",    // a field missing
        "vornix rename journal 1\nM\t1\tx\t3\t/a\t/b\n",  // not a number
        "vornix rename journal 1\nM\t1\t2\t3\trelative\t/b\n",
        "vornix rename journal 1\nM\t1\t2\t3\t/a\\q\t/b\n",  // unknown escape
    };
    for (const std::string& bad : damaged) {
        data.write("bad", bad);
        TRenameJournal out;
        EXPECT_EQ(ReadJournal(data / "bad", out), TJournalRead::Damaged) << bad;
    }
    TRenameJournal out;
    // No file at all is a result of its own: it means nothing to undo, whereas Damaged means there
    // is a journal that cannot be used.
    EXPECT_EQ(ReadJournal(data / "missing", out), TJournalRead::Missing);
}

}  // namespace
}  // namespace vrx
