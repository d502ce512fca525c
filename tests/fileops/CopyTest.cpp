/*
 * Runs copy operations on real files in temporary folders and compares the disk, the questions
 * asked and the reports with what is expected. Answers are scripted before the run, so the number
 * of recorded questions shows how far one answer reached. Two subclasses of os::SystemCalls stand
 * between the copy and the kernel while they live, to record calls, imitate errors or request a
 * stop in the middle of a file. ConflictFixture prepares sources whose targets already exist, with
 * chosen times on both sides.
 */
#include "OperationTestSupport.h"

#include "fileops/BlockCopy.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <random>

extern char** environ;

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::readFile;
using vrx::test::TempDir;

// The same seed gives the same bytes on every run, because the standard fixes the sequence of
// mt19937, so a failure can be repeated. Each generated number is cut down to one byte.
std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(generator());
    return out;
}

// Looks the program up in PATH, waits for it and returns its exit status; -1 stands both for a
// failed start and for an end by a signal. The strings are taken by value because argv needs
// writable pointers into text that stays alive during the spawn. The list must hold at least the
// program name, as argv[0] is used.
int runProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tree with what a copy must carry over: modes, times, links (to a file and to a folder
// outside), a hidden file, an empty and a private folder, a file of several blocks.
std::string makeTree(const TempDir& dir)
{
    const std::string root = dir / "src/tree";
    dir.write("outside/keep.txt", "outside");
    dir.write("src/tree/a.txt", "alpha");
    dir.write("src/tree/bin/run.sh", "#!/bin/sh\n");
    dir.write("src/tree/ro.txt", "read only");
    dir.write("src/tree/.hidden", "hidden");
    dir.write("src/tree/deep/x/y/big.bin", randomBytes(2 * kCopyBlockSize + 12345, 1));
    dir.write("src/tree/private/secret", "s");
    fs::create_directories(root + "/empty");
    fs::create_symlink("a.txt", root + "/link");
    // The link text is relative and leads from src/tree to outside in the temporary folder. A copy
    // that sits equally deep, such as ours/tree, reaches the same folder through the unchanged
    // text.
    fs::create_symlink("../../outside", root + "/dirlink");
    fs::permissions(root + "/bin/run.sh", fs::perms(0755));
    fs::permissions(root + "/ro.txt", fs::perms(0444));
    fs::permissions(root + "/private", fs::perms(0700));
    long long t = 1000000000;
    // Times are set last, when every entry exists, because adding an entry to a folder changes the
    // folder's own time. The step of 86407 seconds gives each entry a different time, the first
    // being 1000086407, so a time taken from the wrong entry is noticed. The empty last name
    // stands for the root itself.
    for (const char* p : {"a.txt", "bin/run.sh", "ro.txt", ".hidden", "deep/x/y/big.bin", "private/secret", "link",
                          "dirlink", "deep/x/y", "deep/x", "deep", "bin", "empty", "private", ""})
        test::setMtime(root + "/" + p, t += 86400 + 7);
    return root;
}

// Copies one tree twice, with the operation and with cp -a, and requires both results to match.
// The comparison with the source is needed too: it catches a change that the copy made to the
// source, or a trait that both copies lost.
TEST(Copy, CopiedTreeEqualsCpArchiveCopy)
{
    TempDir dir;
    const std::string source = makeTree(dir);
    fs::create_directories(dir / "ours");
    fs::create_directories(dir / "theirs");
    const auto record = runOperation(test::copyRequest(dir / "ours/"), {source});
    ASSERT_EQ(runProgram({"cp", "-a", source, dir / "theirs/"}), 0);

    EXPECT_TRUE(record.questions.empty());
    EXPECT_TRUE(record.notices.empty());
    ASSERT_EQ(record.reports.size(), 1u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Done);
    // Six regular files and the two links make eight; folders are not counted.
    EXPECT_EQ(record.reports[0].filesDone, 8);
    const auto ours = test::snapshotTree(dir / "ours/tree");
    EXPECT_EQ(ours, test::snapshotTree(dir / "theirs/tree"));
    EXPECT_EQ(ours, test::snapshotTree(source));
    ASSERT_TRUE(ours.count("dirlink"));
    EXPECT_EQ(ours.at("dirlink").type, 'l');   // the link to a folder was not followed
    EXPECT_EQ(record.progress.bytesDone, record.progress.bytesToDo);
    EXPECT_EQ(record.progress.overallPercent, 100);
}

// Records the size of every copy_file_range call and optionally answers like a file system
// that cannot copy in the kernel.
class KernelCopyProbe : public os::SystemCalls {
public:
    explicit KernelCopyProbe(int error = 0, bool returnZero = false) : error_(error), zero_(returnZero) {}
    // The requested size is recorded before any imitated answer, so refused calls are counted as
    // well. A set zero_ wins over error_, and with neither set the call goes through to the real
    // one.
    ssize_t copyFileRange(int in, off_t* io, int out, off_t* oo, size_t count) override
    {
        sizes.push_back(count);
        if (zero_) return 0;
        if (error_ != 0) {
            errno = error_;
            return -1;
        }
        return SystemCalls::copyFileRange(in, io, out, oo, count);
    }
    ssize_t write(int fd, const void* b, size_t n) override
    {
        ++writes;
        return SystemCalls::write(fd, b, n);
    }
    std::vector<size_t> sizes;
    std::atomic<int> writes{0};

private:
    int error_;
    bool zero_;
    // Declared last so that the members above are ready before the guard receives this object, and
    // so that the guard is destroyed before them. Moving it up would let calls arrive while the
    // object is only partly built.
    os::ScopedSystemCalls guard_{*this};
};

TEST(Copy, CopiesInFixedBlocksAndFallsBackToReadWrite)
{
    struct Case {
        const char* name;
        int error;
        bool zero;
        bool kernel;   // the bytes went through copy_file_range
    };
    // The last four rows are different ways for the kernel to decline: three error codes and a
    // plain 0 although the file has content. Each must lead to a complete copy by read and write.
    const Case cases[] = {
        {"kernel", 0, false, true},       {"EXDEV", EXDEV, false, false}, {"ENOTSUP", ENOTSUP, false, false},
        {"EINVAL", EINVAL, false, false}, {"returns 0", 0, true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string content = randomBytes(3 * kCopyBlockSize + 99, 7);
        const std::string source = dir.write("src/file.bin", content);
        fs::create_directories(dir / "dst");
        KernelCopyProbe probe(c.error, c.zero);
        const auto record = runOperation(test::copyRequest(dir / "dst/"), {source});
        EXPECT_EQ(readFile(dir / "dst/file.bin"), content) << c.name;
        // The kernel copy must have been tried even in the fallback cases. Without this check the
        // loop below would pass on an empty list.
        ASSERT_FALSE(probe.sizes.empty()) << c.name;
        for (size_t size : probe.sizes) EXPECT_EQ(size, kKernelCopyChunk) << c.name;
        // In the kernel case the division counts the full chunks, and the 2 adds the call for the
        // remainder and the one that returns 0 at the end. In the fallback, content of three
        // blocks and 99 bytes takes three full writes and a short one, hence 4.
        if (c.kernel)
            EXPECT_EQ(probe.sizes.size(), content.size() / kKernelCopyChunk + 2) << c.name;   // and the end
        else
            EXPECT_EQ(probe.writes, 4) << c.name;   // blocks of the run's buffer by read and write
        EXPECT_EQ(record.progress.bytesDone, content.size()) << c.name;
        EXPECT_EQ(record.progress.filePercent, 100) << c.name;
    }
}

// Holds a source and a target folder for tests in which names collide. dir must stay the first
// member, because the initializers of src and dst use it. The contents start with "new " on the
// source side and "old " on the target side, so reading a target tells which one won; pair returns
// the source path, ready for the list of chosen files.
struct ConflictFixture {
    TempDir dir;
    std::string src = dir / "src";
    std::string dst = dir / "dst";
    // Source and existing target with different contents and chosen times.
    std::string pair(const std::string& name, long long sourceTime, long long targetTime)
    {
        test::setMtime(dir.write("src/" + name, "new " + name), sourceTime);
        test::setMtime(dir.write("dst/" + name, "old " + name), targetTime);
        return src + "/" + name;
    }
};

// Uses lstat, so a link is described itself and not what it points to. The result is not an error
// for a missing path but the zeroed structure.
struct stat statOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Copies sparse files and checks both that the content reads back the same and that the copy takes
// no more disk space than the source, apart from a small allowance. Size alone would not show a
// filled hole, since st_size is the same either way.
TEST(Copy, HolesStayHoles)
{
    TempDir dir;
    const std::string data = randomBytes(4096, 3);
    const struct {
        const char* name;
        std::int64_t size;
        std::vector<std::int64_t> dataAt;   // where 4 KiB of data lie; the rest is holes
    } cases[] = {
        {"1 GiB, 4 KiB in the middle", std::int64_t{1} << 30, {std::int64_t{1} << 29}},
        {"data at both ends", 64 << 20, {0, (64 << 20) - 4096}},
        {"only a hole", 8 << 20, {}},
        {"data then a hole at the end", 8 << 20, {0, 1 << 20}},
    };
    for (const auto& c : cases) {
        const std::string source = dir / (std::string("src/") + c.name);
        fs::create_directories(dir / "src");
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // Setting the length without writing makes the whole file one hole; the writes that follow
        // then put data only at the listed offsets.
        ASSERT_EQ(::ftruncate(fd, c.size), 0);
        for (const std::int64_t at : c.dataAt) ASSERT_EQ(::pwrite(fd, data.data(), data.size(), at), 4096);
        ::close(fd);
        fs::remove_all(dir / "dst");
        fs::create_directories(dir / "dst");
        const auto record = runOperation(test::copyRequest(dir / "dst/"), {source});
        ASSERT_EQ(record.reports.size(), 1u);
        EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Done) << c.name;
        const std::string copy = dir / (std::string("dst/") + c.name);
        const struct stat from = statOf(source);
        const struct stat to = statOf(copy);
        EXPECT_EQ(to.st_size, c.size) << c.name;
        // On Linux st_blocks counts units of 512 bytes, so the allowance of 8 is 4 KiB. If the
        // hole of the 1 GiB file were filled, the copy would need about 2097152 units.
        EXPECT_LE(to.st_blocks, from.st_blocks + 8) << c.name << ": the holes were filled";
        // Reads back as the source: the data where it was, zeros elsewhere.
        const int in = ::open(copy.c_str(), O_RDONLY);
        // Filled with 'x' so that the zeros expected from a hole must come from the read and not
        // from the buffer's first state.
        std::string back(4096, 'x');
        for (const std::int64_t at : c.dataAt) {
            ASSERT_EQ(::pread(in, back.data(), back.size(), at), 4096);
            EXPECT_TRUE(back == data) << c.name << " at " << at;
        }
        // The start of the file is checked for zeros only where no data lies there: in the case
        // with data in the middle and in the one that is only a hole. The test for an empty list
        // must come first, as dataAt[0] does not exist then.
        if (c.dataAt.empty() || c.dataAt[0] != 0) {
            ASSERT_EQ(::pread(in, back.data(), back.size(), 0), 4096);
            EXPECT_EQ(back, std::string(4096, '\0')) << c.name;
        }
        ::close(in);
        EXPECT_EQ(record.progress.bytesDone, record.progress.bytesToDo) << c.name;
    }
}

TEST(Copy, NamesOfOneFileStayNamesOfOneCopy)
{
    TempDir dir;
    const std::string first = dir.write("src/first.txt", "shared");
    // Has the same content as the linked names but is a file of its own. It must stay separate in
    // the copy, so equal bytes are no reason to link.
    dir.write("src/alone.txt", "shared");
    fs::create_directories(dir / "src/sub");
    ASSERT_EQ(::link(first.c_str(), (dir / "src/second.txt").c_str()), 0);
    ASSERT_EQ(::link(first.c_str(), (dir / "src/sub/third.txt").c_str()), 0);
    fs::create_directories(dir / "dst");
    const auto record = runOperation(test::copyRequest(dir / "dst/"), {dir / "src"});
    ASSERT_EQ(record.reports.size(), 1u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Done);
    const struct stat a = statOf(dir / "dst/src/first.txt");
    const struct stat b = statOf(dir / "dst/src/second.txt");
    const struct stat c = statOf(dir / "dst/src/sub/third.txt");
    const struct stat alone = statOf(dir / "dst/src/alone.txt");
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_ino, c.st_ino);
    // Exactly the three copied names share the file. A higher count would mean that a name
    // elsewhere is still tied to it.
    EXPECT_EQ(a.st_nlink, 3u);
    EXPECT_NE(alone.st_ino, a.st_ino);
    EXPECT_EQ(alone.st_nlink, 1u);
    EXPECT_NE(a.st_ino, statOf(first).st_ino);   // a copy, not a link to the source
    EXPECT_EQ(readFile(dir / "dst/src/sub/third.txt"), "shared");
    EXPECT_EQ(record.progress.bytesDone, record.progress.bytesToDo);
}

TEST(Copy, YesAllOlderSkipsSourcesOlderThanTheirTargets)
{
    ConflictFixture f;
    const std::vector<std::string> chosen = {f.pair("older.txt", 1000, 2000), f.pair("same.txt", 2000, 2000),
                                             f.pair("newer.txt", 3000, 2000)};
    // The single answer is given for older.txt and also decides that file. With source time 1000
    // against 2000 it is skipped, while 2000 against 2000 and 3000 against 2000 are copied, so
    // equal times do not count as older.
    const auto record = runOperation(test::copyRequest(f.dst + "/"), chosen, {Answer::YesAllOlder});
    ASSERT_EQ(record.questions.size(), 1u);
    EXPECT_EQ(record.questions[0].type, QuestionType::Overwrite);
    EXPECT_EQ(record.questions[0].firstPath, f.dst + "/older.txt");
    EXPECT_EQ(record.questions[0].secondPath, chosen[0]);
    EXPECT_EQ(readFile(f.dst + "/older.txt"), "old older.txt");
    EXPECT_EQ(readFile(f.dst + "/same.txt"), "new same.txt");
    EXPECT_EQ(readFile(f.dst + "/newer.txt"), "new newer.txt");
    EXPECT_NE(record.answerFlags & kAnswerOnlyOlder, 0u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Skipped);
}

TEST(Copy, OverwriteAnswersDecideEachConflict)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        size_t questions;
        const char* firstTarget;   // dst/a.txt afterwards
        const char* secondTarget;  // dst/b.txt afterwards
        std::vector<std::string> extraFiles;   // autorenamed copies
    };
    // Yes and No settle one conflict, so the first row needs two answers; the other rows settle
    // both files with one. After a cancel b.txt is neither asked about nor touched. Autorename
    // keeps both old targets and puts the new content beside them.
    const Case cases[] = {
        {"yes, no", {Answer::Yes, Answer::No}, 2, "new a.txt", "old b.txt", {}},
        {"yes to all", {Answer::YesToAll}, 1, "new a.txt", "new b.txt", {}},
        {"no to all", {Answer::NoToAll}, 1, "old a.txt", "old b.txt", {}},
        {"cancel ends the run", {Answer::Cancel}, 1, "old a.txt", "old b.txt", {}},
        {"autorename all", {Answer::AutorenameAll}, 1, "old a.txt", "old b.txt", {"a[1].txt", "b[1].txt"}},
    };
    for (const Case& c : cases) {
        ConflictFixture f;
        const std::vector<std::string> chosen = {f.pair("a.txt", 5, 5), f.pair("b.txt", 5, 5)};
        const auto record = runOperation(test::copyRequest(f.dst + "/"), chosen, c.answers);
        EXPECT_EQ(record.questions.size(), c.questions) << c.name;
        EXPECT_EQ(readFile(f.dst + "/a.txt"), c.firstTarget) << c.name;
        EXPECT_EQ(readFile(f.dst + "/b.txt"), c.secondTarget) << c.name;
        for (const std::string& extra : c.extraFiles)
            EXPECT_EQ(readFile(f.dst + "/" + extra).substr(0, 4), "new ") << c.name << " " << extra;
        EXPECT_TRUE(test::leftoverPartials(f.dst).empty()) << c.name;
    }
}

TEST(Copy, WithoutTheOverwriteQuestionOnlyProtectedTargetsAsk)
{
    ConflictFixture f;
    const std::vector<std::string> chosen = {f.pair("plain.txt", 5, 5), f.pair("locked.txt", 5, 5)};
    fs::permissions(f.dst + "/locked.txt", fs::perms(0444));
    // The options given here leave out the overwrite question, so plain.txt is replaced without
    // asking. The one scripted answer is therefore used up by the write-protected target, which No
    // leaves as it was.
    const auto record = runOperation(test::copyRequest(f.dst + "/", kOptionAskReadOnly), chosen, {Answer::No});
    ASSERT_EQ(record.questions.size(), 1u);
    EXPECT_EQ(record.questions[0].type, QuestionType::Protected);
    EXPECT_FALSE(record.questions[0].deleting);
    EXPECT_EQ(record.questions[0].reasonId, text::kReadOnly);
    EXPECT_EQ(readFile(f.dst + "/plain.txt"), "new plain.txt");
    EXPECT_EQ(readFile(f.dst + "/locked.txt"), "old locked.txt");
}

TEST(Copy, AutorenameTakesTheFirstFreeNumber)
{
    ConflictFixture f;
    const std::string source = f.pair("report.txt", 5, 5);
    // Number 1 is already taken, so the search has to go on to 2. The report must then name the
    // file really written, not the target first asked for.
    f.dir.write("dst/report[1].txt", "first rename");
    const auto record = runOperation(test::copyRequest(f.dst + "/"), {source}, {Answer::Autorename});
    EXPECT_EQ(readFile(f.dst + "/report[2].txt"), "new report.txt");
    EXPECT_EQ(readFile(f.dst + "/report.txt"), "old report.txt");
    EXPECT_EQ(readFile(f.dst + "/report[1].txt"), "first rename");
    EXPECT_EQ(record.reports.at(0).target, f.dst + "/report[2].txt");
}

TEST(Copy, RefusesToCopyIntoItselfOrOntoItself)
{
    TempDir dir;
    dir.write("A/file.txt", "a");
    fs::create_directories(dir / "A/sub");
    fs::create_directories(dir / "AB");
    // Leads into A under a path that does not begin with A's path, so comparing path text alone
    // would not find the nesting. The hard link below does the same for a single file: another
    // name, but the same inode.
    fs::create_symlink(dir / "A/sub", dir / "intoA");
    fs::create_hard_link(dir / "A/file.txt", dir / "hardlink.txt");
    struct Case {
        const char* name;
        std::string source;
        std::string target;
    };
    const Case refused[] = {
        {"folder into itself", dir / "A", dir / "A/"},
        {"folder into its sub-folder", dir / "A", dir / "A/sub/"},
        {"folder through a link into itself", dir / "A", dir / "intoA/"},
        {"file onto itself", dir / "A/file.txt", dir / "A/"},
        {"file onto its hard link", dir / "A/file.txt", dir / "hardlink.txt"},
    };
    for (const Case& c : refused) {
        // The snapshot covers the whole temporary folder, so a refused copy must not leave even an
        // empty folder behind.
        const auto before = test::snapshotTree(dir.path());
        const auto record = runOperation(test::copyRequest(c.target), {c.source});
        ASSERT_EQ(record.notices.size(), 1u) << c.name;
        EXPECT_EQ(record.notices[0].textId, text::kCopyToItself) << c.name;
        EXPECT_EQ(record.reports.at(0).outcome, EntryOutcome::Failed) << c.name;
        EXPECT_EQ(test::snapshotTree(dir.path()), before) << c.name;
    }
    // A folder whose name merely starts with the source's is no sub-folder.
    const auto record = runOperation(test::copyRequest(dir / "AB/"), {dir / "A"});
    EXPECT_TRUE(record.notices.empty());
    EXPECT_EQ(readFile(dir / "AB/A/file.txt"), "a");
}

// Stops the run from inside the second copy block, as the progress window's Cancel does.
class StopInsideCopy : public os::SystemCalls {
public:
    ssize_t copyFileRange(int in, off_t* io, int out, off_t* oo, size_t count) override
    {
        // Null until the test's callback has handed over the worker; until then calls are only
        // counted and passed on.
        TOperations* running = worker.load();
        // The count is raised first and on every call, so the stop is requested exactly once, at
        // the second. That call still copies its bytes, so the run has to notice the request
        // afterwards.
        if (++calls == 2 && running != nullptr) running->requestStop();
        return SystemCalls::copyFileRange(in, io, out, oo, count);
    }
    std::atomic<TOperations*> worker{nullptr};
    std::atomic<int> calls{0};

private:
    os::ScopedSystemCalls guard_{*this};
};

TEST(Copy, CancelLeavesNoPartialTargetAndKeepsTheOldOne)
{
    ConflictFixture f;
    f.dir.write("src/big.bin", randomBytes(4 * kCopyBlockSize, 3));
    f.dir.write("dst/big.bin", "the old target");
    StopInsideCopy stopper;
    // Yes agrees to replacing the old target, so its survival below shows that the agreement alone
    // does not destroy it. The callback receives the TOperations object of the run, which stopper
    // needs to request the stop from within the copy.
    const auto record = runOperation(test::copyRequest(f.dst + "/"), {f.src + "/big.bin"}, {Answer::Yes},
                                     [&stopper](TOperations& worker) { stopper.worker = &worker; });
    EXPECT_EQ(readFile(f.dst + "/big.bin"), "the old target");
    EXPECT_TRUE(test::leftoverPartials(f.dst).empty());
    ASSERT_EQ(record.reports.size(), 1u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Cancelled);
}

TEST(Copy, RunDoesNotStartOnABadTarget)
{
    TempDir dir;
    const std::vector<std::string> chosen = {dir.write("a.txt", "a"), dir.write("b.txt", "b")};
    fs::create_directories(dir / "dst");
    const struct {
        std::string target;
        int textId;
        std::string argument;
    } cases[] = {
        {dir / "dst/one.txt", text::kManyToOneFile, ""},
        {dir / "missing/x.txt", text::kInvalidTarget, dir / "missing/"},
    };
    for (const auto& c : cases) {
        const auto record = runOperation(test::copyRequest(c.target), chosen);
        EXPECT_FALSE(record.run.started) << c.target;
        ASSERT_EQ(record.notices.size(), 1u) << c.target;
        EXPECT_EQ(record.notices[0].textId, c.textId) << c.target;
        EXPECT_EQ(record.notices[0].argument, c.argument) << c.target;
    }
    // An iterator over an empty folder equals the end iterator, so this shows that dst got
    // nothing. It has to come before the masked copy, which does fill the folder.
    EXPECT_EQ(fs::directory_iterator(dir / "dst"), fs::directory_iterator());
    // With a mask each gets its own name.
    const auto masked = runOperation(test::copyRequest(dir / "dst/*.bak"), chosen);
    EXPECT_EQ(readFile(dir / "dst/a.bak"), "a");
    EXPECT_EQ(readFile(dir / "dst/b.bak"), "b");
}

}  // namespace
}  // namespace vrx::fileops
