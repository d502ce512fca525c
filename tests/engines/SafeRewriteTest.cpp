// The file-level steps around a rewrite: names of the temporary file and the backup, what
// carries over to the new file, and that no failure or stop loses or changes the original.

#include "EngineTestSupport.h"
#include "engines/ResultCodes.h"
#include "engines/TextReplacer.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace vrx {
namespace {

using namespace engines;
using test::namesIn;

// Reads with lstat, so for a symbolic link it gives the mode of the link itself, not of its
// target. The value includes the file-type bits, which is why callers mask with 07777 to compare
// permissions. If lstat fails, the zeroed structure makes the result 0.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

TEST(SafeRewrite, BackupTakesTheFirstFreeNumberedName)
{
    test::TempDir dir;
    const std::string file = dir.write("b.txt", "old text");
    dir.write("b.txt.bak", "first");
    // With .bak and .bak0 both taken, the next name tried is .bak1. The two older backups must
    // survive.
    dir.write("b.txt.bak0", "second");
    const TReplaceRequest rq = test::request("old", "new");
    TTextReplacer engine(nullptr, kModeReplace, &rq, true);
    ASSERT_EQ(engine.ReplaceInFile(file), kResultSuccessful);
    EXPECT_EQ(test::readFile(file), "new text");
    EXPECT_EQ(test::readFile(dir / "b.txt.bak1"), "old text");
    EXPECT_EQ(test::readFile(dir / "b.txt.bak"), "first");
    // The full listing also proves that the temporary file is gone after the rename.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"b.txt", "b.txt.bak", "b.txt.bak0", "b.txt.bak1"}));
}

TEST(SafeRewrite, TemporaryNameSkipsALeftoverAndLeavesIt)
{
    test::TempDir dir;
    const std::string file = dir.write("b.txt", "abc");
    dir.write("b.txt0", "from an interrupted run");
    TBaseReplacer base;
    TRewriteFiles files;
    // The steps are called directly, without an engine, so that the temporary file can be looked
    // at while it is still open.
    ASSERT_EQ(base.OpenSourceAndTemp(file, files), kResultSuccessful);
    // b.txt0 is occupied, so numbering moves on from 0 to 1.
    EXPECT_EQ(files.tempNumber(), 1);
    EXPECT_EQ(files.tempPath(), dir / "b.txt1");
    // With no replacement counted, finishing removes the temporary file it made, b.txt1, and
    // reports the file as unchanged. The leftover b.txt0 belongs to another run and stays.
    EXPECT_EQ(base.FinishReplace(files, true), kResultUnchanged);   // nothing replaced
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"b.txt", "b.txt0"}));
    EXPECT_EQ(test::readFile(dir / "b.txt0"), "from an interrupted run");
}

TEST(SafeRewrite, NoMatchLeavesNoTemporaryFileAndNoBackup)
{
    test::TempDir dir;
    const std::string file = dir.write("c.txt", "nothing here");
    // The time is compared as well as the result, since rewriting the file with the same bytes
    // would go unnoticed otherwise.
    const auto before = std::filesystem::last_write_time(file);
    const TReplaceRequest rq = test::request("zzz", "y");
    TTextReplacer engine(nullptr, kModeReplace, &rq, true);
    EXPECT_EQ(engine.ReplaceInFile(file), kResultUnchanged);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

// A file without a match is read once and nothing else: no file is created (so also none in a
// folder the user cannot write, where the attempt would fail) and nothing is written.
TEST(SafeRewrite, FileWithoutAMatchCostsOneReadInEveryMode)
{
    struct Case {
        const char* name;
        int mode;
        std::string content;
    };
    // The text runs past two whole pieces and ends in "<b>", the beginning of the searched
    // "<b>zz". The engine therefore reaches the end of the file with a match half made, and must
    // drop it without having written anything.
    const std::string big = std::string(2 * kPieceSize + 100, 'x') + "<b>";
    const Case cases[] = {
        {"Replace", kModeReplace, big},
        {"Delete", kModeDelete, big},
        {"InsertAfter", kModeInsertAfter, big},
        {"InsertBefore", kModeInsertBefore, big},
        {"BetweenFirstPartWithoutEnding", kModeInsertBetween, "<b>" + big},
        {"EmptyFile", kModeReplace, ""},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string file = dir.write("f.txt", c.content);
        // Creating or removing an entry changes the folder's own time, so this would also reveal a
        // temporary file that was made and then deleted.
        const auto before = std::filesystem::last_write_time(dir.path());
        const TReplaceRequest rq = test::request("<b>zz", "new");
        TTextReplacer engine(nullptr, c.mode, &rq, true);
        // Splits "<b>zz" into the first part "<b>" and the ending "zz" for the insert-between
        // case. There the first part is found but the ending never comes, which must still count
        // as no match.
        engine.FirstPartLen = 3;
        test::FaultInjector faults;
        faults.openFilter("f.txt0");   // the temporary sibling cannot be made, as in a read-only folder
        faults.failOpen(EACCES);
        EXPECT_EQ(engine.ProcessFile(file), kResultUnchanged) << c.name;
        // Zero calls means that creation was not even tried. The result alone could not tell that
        // from an attempt that failed and was ignored.
        EXPECT_EQ(faults.createCalls(), 0) << c.name;
        EXPECT_EQ(faults.writeCalls(), 0) << c.name;
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"f.txt"}) << c.name;
        EXPECT_EQ(std::filesystem::last_write_time(dir.path()), before) << c.name;
    }
}

TEST(SafeRewrite, AChangedFileIsFlushedOnceBeforeTheRename)
{
    const TReplaceRequest rq = test::request("old", "new");
    // The count must stay at one with a backup too: keeping the old file must not cost a second
    // flush.
    for (const bool backup : {false, true}) {
        test::TempDir dir;
        const std::string file = dir.write("f.txt", "old text");
        TTextReplacer engine(nullptr, kModeReplace, &rq, backup);
        test::FaultInjector faults;
        ASSERT_EQ(engine.ReplaceInFile(file), kResultSuccessful);
        EXPECT_EQ(faults.fsyncCalls(), 1) << "backup " << backup;
        EXPECT_EQ(test::readFile(file), "new text");
    }
}

TEST(SafeRewrite, VanishedFileCreatesNothing)
{
    test::TempDir dir;
    TBaseReplacer base;
    TRewriteFiles files;
    EXPECT_EQ(base.OpenSourceAndTemp(dir / "gone.txt", files), kResultNotFound);
    // After a failed open the holder must own no descriptors, so there is nothing for the caller
    // to finish or remove.
    EXPECT_FALSE(files.isOpen());
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// Opening a pipe for reading normally waits until a writer appears. A mistake in the order of the
// checks would therefore show as a test that hangs, not as a failed expectation.
TEST(SafeRewrite, OnlyRegularFilesAreRewritten)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ::mkfifo((dir / "pipe").c_str(), 0644);
    const TReplaceRequest rq = test::request("a", "b");
    TTextReplacer engine(nullptr, kModeReplace, &rq, false);
    EXPECT_EQ(engine.ReplaceInFile(dir / "folder"), kResultFailed);
    EXPECT_EQ(engine.ReplaceInFile(dir / "pipe"), kResultFailed);   // must not block on the pipe
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "pipe"}));
}

TEST(SafeRewrite, ModeOwnerAndExtendedAttributesCarryOver)
{
    test::TempDir dir;
    const std::string file = dir.write("m.txt", "alpha");
    ::chmod(file.c_str(), 0640);
    // Some file systems refuse user attributes. The outcome is remembered so that the attribute
    // checks run only where the attribute could be set in the first place.
    const bool haveXattr = ::setxattr(file.c_str(), "user.vrx", "kept", 4, 0) == 0;
    const TReplaceRequest rq = test::request("alpha", "beta");
    TTextReplacer engine(nullptr, kModeReplace, &rq, false);
    ASSERT_EQ(engine.ReplaceInFile(file), kResultSuccessful);
    EXPECT_EQ(modeOf(file) & 07777, 0640u);
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_uid, ::getuid());
    if (haveXattr) {
        // Four bytes are stored, without a terminating zero. The zeroed buffer supplies it for the
        // string comparison below.
        char value[16] = {};
        EXPECT_EQ(::getxattr(file.c_str(), "user.vrx", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

// Replacing a file by rename needs write permission on the folder, not on the file, so mode 0444
// does not prevent the rewrite. The new file takes over 0444, while the backup gains the owner's
// write bit: 0444 | 0200 = 0644.
TEST(SafeRewrite, ReadOnlyFileStaysReadOnlyAndItsBackupIsWritable)
{
    test::TempDir dir;
    const std::string file = dir.write("ro.txt", "old");
    ::chmod(file.c_str(), 0444);
    const TReplaceRequest rq = test::request("old", "new");
    TTextReplacer engine(nullptr, kModeReplace, &rq, true);
    ASSERT_EQ(engine.ReplaceInFile(file), kResultSuccessful);
    EXPECT_EQ(test::readFile(file), "new");
    EXPECT_EQ(modeOf(file) & 07777, 0444u);
    EXPECT_EQ(test::readFile(dir / "ro.txt.bak"), "old");
    EXPECT_EQ(modeOf(dir / "ro.txt.bak") & 07777, 0644u);
}

TEST(SafeRewrite, SymbolicLinkStaysALinkAndItsTargetChanges)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "real");
    const std::string target = dir.write("real/t.txt", "old");
    // The link text is relative and is resolved from the link's own folder. It must read the same
    // afterwards, so the rewrite has to follow the link and rename over the target; renaming over
    // link.txt would turn the link into a regular file.
    std::filesystem::create_symlink("real/t.txt", dir / "link.txt");
    const TReplaceRequest rq = test::request("old", "new");
    TTextReplacer engine(nullptr, kModeReplace, &rq, true);
    ASSERT_EQ(engine.ReplaceInFile(dir / "link.txt"), kResultSuccessful);
    EXPECT_TRUE(S_ISLNK(modeOf(dir / "link.txt")));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link.txt"), "real/t.txt");
    EXPECT_EQ(test::readFile(target), "new");
    // The backup and the temporary file live beside the target, where the rename is atomic.
    EXPECT_EQ(namesIn(dir / "real"), (std::vector<std::string>{"t.txt", "t.txt.bak"}));
    EXPECT_EQ(test::readFile(dir / "real/t.txt.bak"), "old");
}

TEST(SafeRewrite, MakeBackupCopyOfAnEmptyFile)
{
    test::TempDir dir;
    const std::string file = dir.write("e.doc", "");
    TBaseReplacer base;
    // The second argument is the size of the file. At size 0 there is nothing to copy, but the
    // backup must still come into being.
    EXPECT_TRUE(base.MakeBackupCopy(file, 0));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"e.doc", "e.doc.bak"}));
    EXPECT_EQ(test::readFile(dir / "e.doc.bak"), "");
    // With backups switched off the call succeeds without doing anything, so callers need no check
    // of their own. The count stays at 2; another copy would have made it 3.
    base.CreateBackup = false;
    EXPECT_TRUE(base.MakeBackupCopy(file, 0));
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
}

TEST(SafeRewrite, MakeBackupCopyStoppedRemovesThePartialCopy)
{
    test::TempDir dir;
    const std::string file = dir.write("d.doc", std::string(1000000, 'd'));
    // The flag is already set when the copy starts. The engine keeps a pointer to it, so clearing
    // it later lets the same object work again.
    std::atomic<bool> stop{true};
    TBaseReplacer base(&stop);
    EXPECT_FALSE(base.MakeBackupCopy(file, 1000000));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"d.doc"});
    stop = false;
    // The backup gets the plain .bak name, which is free only because the stopped attempt removed
    // its partial copy.
    EXPECT_TRUE(base.MakeBackupCopy(file, 1000000));
    EXPECT_EQ(test::readFile(dir / "d.doc.bak"), std::string(1000000, 'd'));
}

// Each failure point: the result is "failed", the original keeps its bytes and no temporary
// file or backup is left behind.
struct Fault {
    // The name becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*arm)(test::FaultInjector&);
    int mode = kModeReplace;
};

class FailingStep : public ::testing::TestWithParam<Fault> {};

TEST_P(FailingStep, LeavesTheOriginalAndNoStrayFiles)
{
    test::TempDir dir;
    // Matches stand at both ends with three pieces of dots between them. The run therefore needs
    // several reads and has a long unchanged stretch to copy, so faults armed for a later call
    // have something to hit.
    const std::string content = "one two one " + std::string(3 * kPieceSize, '.') + " one";
    const std::string file = dir.write("f.txt", content);
    const TReplaceRequest rq = test::request("one", "1");
    TTextReplacer engine(nullptr, GetParam().mode, &rq, true);
    int result = 0;
    {
        // The inner scope ends the injected faults before the checks below look at the folder.
        test::FaultInjector faults;
        GetParam().arm(faults);
        result = engine.ProcessFile(file);
    }
    EXPECT_EQ(result, kResultFailed);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, more than 786,000
    // bytes each, on a failure.
    EXPECT_TRUE(test::readFile(file) == content);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"f.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    SafeRewrite, FailingStep,
    ::testing::Values(Fault{"FirstWrite", [](test::FaultInjector& f) { f.failWrite(ENOSPC); }},
                      Fault{"LaterWrite", [](test::FaultInjector& f) { f.failWrite(ENOSPC, 1); }},
                      Fault{"Read", [](test::FaultInjector& f) { f.failRead(EIO, 1); }},
                      Fault{"Flush", [](test::FaultInjector& f) { f.failFsync(EIO); }},
                      Fault{"FinalRename", [](test::FaultInjector& f) { f.failRename(EXDEV); }},
                      Fault{"TemporaryCreate", [](test::FaultInjector& f) { f.failOpen(EACCES, 1); }},
                      Fault{"KernelCopy", [](test::FaultInjector& f) { f.failCopyRange(ENOSPC); }},
                      Fault{"HeadCopy", [](test::FaultInjector& f) { f.failCopyRange(ENOSPC); }, kModeInsertToHead},
                      Fault{"FootWrite", [](test::FaultInjector& f) { f.failWrite(ENOSPC); }, kModeInsertToFoot},
                      Fault{"BetweenWrite", [](test::FaultInjector& f) { f.failWrite(EIO, 1); }, kModeInsertBefore}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Another program appends to the file at a chosen step of the rewrite.
class AppendingWriter : public os::SystemCalls {
public:
    // FirstRead adds the bytes before the engine has read anything; TemporaryFlush adds them when
    // reading is over and only the flush and the rename remain.
    enum class When { FirstRead, TemporaryFlush };
    AppendingWriter(std::string path, When when) : path_(std::move(path)), when_(when), guard_(*this) {}

    // The comma makes the append happen before the real read, so the file has already grown when
    // the first bytes are returned.
    ssize_t read(int fd, void* b, size_t n) override { return (onRead(), SystemCalls::read(fd, b, n)); }
    ssize_t pread(int fd, void* b, size_t n, off_t o) override { return (onRead(), SystemCalls::pread(fd, b, n, o)); }
    // The kernel copy also takes bytes from the source, so it counts as a read. Whichever of the
    // three calls the engine uses first sets off the append.
    ssize_t copyFileRange(int i, off_t* io, int o, off_t* oo, size_t n) override
    {
        return (onRead(), SystemCalls::copyFileRange(i, io, o, oo, n));
    }
    int fsync(int fd) override
    {
        // The bytes go in before the real flush. A size or time check made only while reading
        // would miss them, so the engine has to look at the source again after this point.
        if (when_ == When::TemporaryFlush) append();
        return SystemCalls::fsync(fd);
    }

private:
    void onRead()
    {
        if (when_ == When::FirstRead) append();
    }
    void append()
    {
        // The hooks run many times for one file, but the test expects exactly one " appended". The
        // mark is set before the open, so a failed attempt is not repeated either.
        if (done_) return;
        done_ = true;
        // Calls the system directly and not through the overridden methods, so the append cannot
        // set off the hooks again.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, " appended", 9);
            ::close(fd);
        }
    }
    std::string path_;
    When when_;
    bool done_ = false;
    // Declared last on purpose: members are built in this order, so path_, when_ and done_ are
    // ready before the guard receives the object, and the guard is destroyed before them. Moving
    // it up would let the hooks meet members that are not yet built or already gone.
    os::ScopedSystemCalls guard_;
};

TEST(SafeRewrite, FileChangedDuringTheRunFailsAndKeepsTheNewBytes)
{
    using When = AppendingWriter::When;
    const struct {
        const char* name;
        When when;
        int mode;
    } cases[] = {
        {"replace, appended while read", When::FirstRead, kModeReplace},
        {"replace, appended after the last read", When::TemporaryFlush, kModeReplace},
        {"insert at the head, appended while copied", When::FirstRead, kModeInsertToHead},
        {"insert before, appended after the last read", When::TemporaryFlush, kModeInsertBefore},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string file = dir.write("grow.log", "one two one");
        const TReplaceRequest rq = test::request("one", "1");
        TTextReplacer engine(nullptr, c.mode, &rq, true);
        int result = 0;
        {
            AppendingWriter writer(file, c.when);
            result = engine.ProcessFile(file);
        }
        EXPECT_EQ(result, kResultFailed) << c.name;
        EXPECT_EQ(engine.Reason.Describe(), kChangedDuringRun) << c.name;
        // Finishing the rename would have lost the nine new bytes, so the run must give up: the
        // file holds the 11 original bytes followed by " appended".
        EXPECT_EQ(test::readFile(file), "one two one appended") << c.name;
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"grow.log"}) << c.name;
    }
}

TEST(SafeRewrite, LongestNamesAreRewrittenAndSayWhyABackupCannotBeMade)
{
    // The name is 1 + 127 * 2 = 255 bytes. Taking one byte off the end would leave half a letter.
    std::string accented = "n";   // then 127 two-byte letters: a cut must not split one
    for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";
    // A file name may have 255 bytes on common Linux file systems. Adding ".bak" to 251 bytes
    // gives exactly 255 and fits; adding it to 255 gives 259 and cannot.
    const struct {
        const char* name;
        std::string file;
        bool backup;
        int result;
        const char* reason;
    } cases[] = {
        {"255 bytes", std::string(255, 'n'), false, kResultSuccessful, ""},
        {"255 bytes ending in two-byte letters", accented, false, kResultSuccessful, ""},
        {"255 bytes with a backup", std::string(255, 'n'), true, kResultFailed, kNoBackupName},
        {"251 bytes with a backup", std::string(251, 'n'), true, kResultSuccessful, ""},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string file = dir.write(c.file, "old text");
        // Occupies the name that comes from swapping the last byte for the number 0. A shortened
        // temporary name must not land on it and overwrite it.
        dir.write(c.file.substr(0, c.file.size() - 1) + "0", "someone's file");
        const TReplaceRequest rq = test::request("old", "new");
        TTextReplacer engine(nullptr, kModeReplace, &rq, c.backup);
        EXPECT_EQ(engine.ReplaceInFile(file), c.result) << c.name;
        EXPECT_EQ(engine.Reason.Describe(), c.reason) << c.name;
        const bool changed = c.result == kResultSuccessful;
        EXPECT_EQ(test::readFile(file), changed ? "new text" : "old text") << c.name;
        EXPECT_EQ(test::readFile(dir / (c.file.substr(0, c.file.size() - 1) + "0")), "someone's file") << c.name;
        // Three names are the file, the neighbour and the backup. Two remain where no backup was
        // asked for or the run failed.
        EXPECT_EQ(namesIn(dir.path()).size(), changed && c.backup ? 3u : 2u) << c.name;
    }
}

TEST(SafeRewrite, StopRequestLeavesTheOriginal)
{
    test::TempDir dir;
    const std::string file = dir.write("s.txt", "aaa");
    std::atomic<bool> stop{true};
    const TReplaceRequest rq = test::request("a", "b");
    // The flag is set before each engine is made, so even a three-byte file must not slip through
    // before the first check.
    for (const int mode : {1, 4, 16, 128}) {
        TTextReplacer engine(&stop, mode, &rq, true);
        EXPECT_EQ(engine.ProcessFile(file), kResultFailed) << mode;
    }
    EXPECT_EQ(test::readFile(file), "aaa");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"s.txt"});
}

TEST(SafeRewrite, FileSizeLimitMakesTheWriteFail)
{
    // A child process with a small file-size limit: the temporary file cannot grow past it.
    test::TempDir dir;
    // The content is 200,003 bytes, about three times the limit set below. It is written before
    // the fork, while no limit applies.
    const std::string content = std::string(200000, 'x') + "old";
    const std::string file = dir.write("limit.txt", content);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit stays with the child and cannot disturb later tests. The child leaves through
    // _exit, so it does not run the destructor of dir, which the parent still needs, and its
    // result travels as the exit status.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Going over the limit raises SIGXFSZ, which kills the process by default. With the signal
        // ignored the write returns an error instead, and that is the path under test.
        const struct rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const TReplaceRequest rq = test::request("old", "newer");
        TTextReplacer engine(nullptr, kModeReplace, &rq, true);
        ::_exit(engine.ReplaceInFile(file));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kResultFailed);
    EXPECT_TRUE(test::readFile(file) == content);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"limit.txt"});
}

TEST(SafeRewrite, KilledMidFileLeavesTheOriginalByteIdentical)
{
    test::TempDir dir;
    // 64 MiB of matches keep the child busy long enough to be caught in the middle of its work.
    const std::string content = std::string(64u << 20, 'k') + "end";
    const std::string file = dir.write("kill.txt", content);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TReplaceRequest rq = test::request("k", "KK");   // every byte is a match: slow
        TTextReplacer engine(nullptr, kModeReplace, &rq, false);
        ::_exit(engine.ReplaceInFile(file));
    }
    // Wait until the temporary file has content, then kill without warning.
    const std::string temp = dir / "kill.txt0";
    // Waits in steps of 5 ms, at most 2000 times, or about ten seconds of sleeping. The 1000 bytes
    // prove that writing has begun.
    for (int i = 0; i < 2000 && test::readFile(temp).size() < 1000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // If the child had already ended by itself, the comparison below would say nothing about an
    // interrupted run, so the test stops here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the rewrite ended before it could be killed";
    // Only the original is checked. A killed process cannot tidy up, so its temporary file may
    // remain.
    EXPECT_TRUE(test::readFile(file) == content);
}

}  // namespace
}  // namespace vrx
