// The replace worker against a recording host: which engine each file reaches, what the panel
// and the results are told, and how a stop ends the run.

#include "engines/ResultCodes.h"
#include "jobs/Replacer.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace vrx {
namespace {

using namespace jobs;
using namespace engines;

// One file's numbers as the worker passed them to the host. The defaulted equality lets a test
// compare a whole row at once, and the braces in the tests depend on this field order:
// {kResultSuccessful, 0, 2, 17, 19} is a success with two replacements that took the file from 17
// to 19 bytes.
struct Result {
    int status, extra;
    std::int64_t count;
    std::int64_t before, after;
    bool operator==(const Result&) const = default;
};

// Hands the worker its files in the given order and stores what comes back through the callbacks.
// Nothing here is locked, so a test that runs the worker on its own thread must call Wait before
// it reads these vectors.
class RecordingHost : public TReplacerHost {
public:
    explicit RecordingHost(std::vector<std::string> paths)
    {
        for (const auto& p : paths) {
            TChosenFile f;
            f.folder = std::string(os::parentFolder(p));
            f.name = std::string(os::baseName(p));
            files.push_back(f);
        }
    }
    bool OnGetNextFile(TChosenFile& item) override
    {
        // Counted before the end check, so the call that finds the list used up counts as well.
        ++asked;
        if (next >= files.size()) return false;
        item = files[next++];
        return true;
    }
    void OnFileStatus(const TFileResult& report) override { reports.push_back(report); }
    void OnFileResult(const TFileReport& r) override
    {
        // Results and reasons grow together, so reasons[i] belongs to results[i].
        results.push_back({r.Status, r.Extra, r.Count, r.SizeBefore, r.SizeAfter});
        reasons.push_back(r.Reason);
        // The hook runs after the result is stored. A hook that throws or stops the worker
        // therefore still leaves this file's row behind for the test to check.
        if (afterResult) afterResult();
    }
    void OnRunEnded(int finalState) override { ended.push_back(finalState); }

    std::vector<TChosenFile> files;
    size_t next = 0;
    int asked = 0;
    std::vector<TFileResult> reports;
    std::vector<Result> results;
    std::vector<engines::TReason> reasons;
    std::vector<int> ended;
    std::function<void()> afterResult;
};

// Builds a job through PrepareReplaceJob with backups off. Input fields not set here, such as
// FollowFileLineEnds, keep their defaults, so tests that need those fill in a TReplaceInput
// themselves.
TReplaceJob job(int mode, const std::string& find, const std::string& replace = "")
{
    TReplaceInput input;
    input.Mode = mode;
    input.Find = find;
    input.Replace = replace;
    input.CreateBackup = false;
    return PrepareReplaceJob(input);
}

TEST(ReplaceWorker, EachOutcomeReachesPanelAndResults)
{
    test::TempDir dir;
    const std::string changed = dir.write("a.txt", "one cat, two cats");
    const std::string same = dir.write("b.txt", "dogs only");
    const std::string document = dir.write("c.DOC", "cat");
    // gone.txt is never written, which gives the run a missing file between two that exist.
    RecordingHost host({changed, same, dir / "gone.txt", document});
    TReplacer worker(host, job(kModeReplace, "cat", "lion"));
    worker.Execute();

    EXPECT_EQ(test::readFile(changed), "one lion, two lions");
    EXPECT_EQ(test::readFile(document), "cat");   // documents never reach the text engine
    ASSERT_EQ(host.results.size(), 4u);
    // "one cat, two cats" has 17 bytes, and each of the two hits grows by one letter, which makes
    // 19.
    EXPECT_EQ(host.results[0], (Result{kResultSuccessful, 0, 2, 17, 19}));
    EXPECT_EQ(host.results[1], (Result{kResultUnchanged, 0, 0, 9, 9}));
    EXPECT_EQ(host.results[2].status, kResultNotFound);
    EXPECT_EQ(host.results[2].before, 0);   // not the previous file's size
    // An old binary Word file needs the office suite: failed at stage 99, untouched.
    EXPECT_EQ(host.results[3], (Result{kResultFailed, 99, 0, 0, 3}));

    // The panel gets its own report per file. The four flag values are the ones
    // PanelReportForEveryResultCode expects for successful, unchanged, not found and failed.
    ASSERT_EQ(host.reports.size(), 4u);
    EXPECT_EQ(host.reports[0].flags, 0x52u);
    EXPECT_EQ(host.reports[0].newSize, 19);
    EXPECT_EQ(host.reports[1].flags, 0xD2u);
    EXPECT_EQ(host.reports[2].flags, 0xA2u);
    EXPECT_EQ(host.reports[3].flags, 0x82u);
    EXPECT_EQ(worker.FinalState(), kFinalCompleted);
    EXPECT_EQ(host.ended, std::vector<int>{kFinalCompleted});
    // The missing and the failed file count as done too, and neither keeps the run from ending as
    // completed.
    EXPECT_EQ(worker.FilesDone(), 4);
}

// The window sends typed line breaks as CR LF; each plain file gets them in its own ending.
TEST(ReplaceWorker, TypedLineBreaksFollowEachFilesLineEnding)
{
    using namespace std::string_view_literals;
    test::TempDir dir;
    struct Case {
        const char* name;
        int mode;
        const char* find;
        const char* replace;
        // Views with a length, because the UTF-16 contents hold zero bytes and a plain C string
        // would end at the first one.
        std::string_view content;
        std::string_view expected;
    };
    // The byte order mark stands in a literal of its own because a hex escape takes in all hex
    // digits that follow: "\xFEa" would be read as one number. The none.txt row has no line break
    // to copy, and its inserted CR LF is expected as a single LF.
    const Case cases[] = {
        {"lf.txt", kModeReplace, "one\r\ntwo", "1\r\n2", "one\ntwo\n"sv, "1\n2\n"sv},
        {"crlf.txt", kModeReplace, "one\r\ntwo", "1\r\n2", "one\r\ntwo\r\n"sv, "1\r\n2\r\n"sv},
        {"none.txt", kModeInsertAfter, "one", "\r\nnew", "one"sv, "one\nnew"sv},
        {"utf16.txt", kModeReplace, "a\r\nb", "c\r\nd", "\xFF\xFE" "a\0\n\0b\0"sv, "\xFF\xFE" "c\0\n\0d\0"sv},
        {"utf16crlf.txt", kModeReplace, "a\r\nb", "c\r\nd", "\xFF\xFE" "a\0\r\0\n\0b\0"sv,
         "\xFF\xFE" "c\0\r\0\n\0d\0"sv},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, std::string(c.content));
        TReplaceInput input;
        input.Mode = c.mode;
        input.Find = c.find;
        input.Replace = c.replace;
        input.CreateBackup = false;
        // This makes the typed CR LF match other endings. In lf.txt the search "one\r\ntwo" finds
        // "one\ntwo", and the replacement "1\r\n2" is written as "1\n2".
        input.FollowFileLineEnds = true;
        RecordingHost host({path});
        TReplacer worker(host, PrepareReplaceJob(input));
        worker.Execute();
        EXPECT_EQ(test::readFile(path), std::string(c.expected)) << c.name;
    }
}

TEST(ReplaceWorker, PanelReportForEveryResultCode)
{
    const std::pair<int, std::uint32_t> cases[] = {
        {kResultSuccessful, 0x52}, {kResultUnchanged, 0xD2}, {kResultNotSupported, 0x12},
        {kResultProtected, 0x12},  {kResultFailed, 0x82},    {kResultNotFound, 0xA2},
    };
    // The status is printed on failure because two codes share 0x12, so the flags alone would not
    // tell which row broke.
    for (const auto& [status, flags] : cases) EXPECT_EQ(PanelReport(status, 7).flags, flags) << status;
}

// A document engine with fixed answers, each a different value, so a test can see which one ended
// up in which result field. ProcessFile leaves the file on disk alone.
class StageEngine : public TDocumentReplacer {
public:
    explicit StageEngine(TEngineSetup setup) : setup(setup) {}
    int ProcessFile(const std::string&) override { return kResultFailed; }
    std::int64_t FileSize() const override { return 42; }
    std::int64_t ReplaceCount() const override { return 0; }
    int Extra() const override { return 5; }
    TReason Reason() const override { return EngineReason("the document is encrypted"); }
    TEngineSetup setup;
};

TEST(ReplaceWorker, DocumentEnginesComeFromTheFactoryOncePerKind)
{
    test::TempDir dir;
    const std::string a = dir.write("a.xls", "x"), b = dir.write("b.xlsx", "y"), c = dir.write("c.odt", "z");
    RecordingHost host({a, b, c});
    std::vector<TDocumentKind> made;
    auto factory = [&](TDocumentKind kind, const TEngineSetup& setup) -> std::unique_ptr<TDocumentReplacer> {
        // Records the kinds in the order the worker asks for them. An engine that is built again
        // for a later file of the same kind would show up as an extra entry.
        made.push_back(kind);
        EXPECT_EQ(setup.Mode, kModeReplace);
        EXPECT_EQ(setup.Request->Find, "x");
        // A null engine must turn into "not supported" for the file, with an empty reason, and
        // must not stop the run.
        if (kind == TDocumentKind::Writer) return nullptr;   // no engine for this kind
        return std::make_unique<StageEngine>(setup);
    };
    TReplacer worker(host, job(kModeReplace, "x", "y"), nullptr, factory);
    worker.Execute();
    // Three files but two requests: .xls and .xlsx are both of the Excel kind, so the second file
    // reuses the first one's engine.
    EXPECT_EQ(made, (std::vector<TDocumentKind>{TDocumentKind::Excel, TDocumentKind::Writer}));
    ASSERT_EQ(host.results.size(), 3u);
    // The 42 comes from the engine's FileSize, while the 1 is the real length of the file, which
    // holds the single byte "x". The 5 is the engine's Extra.
    EXPECT_EQ(host.results[0], (Result{kResultFailed, 5, 0, 42, 1}));
    EXPECT_EQ(host.results[1], (Result{kResultFailed, 5, 0, 42, 1}));
    EXPECT_EQ(host.results[2].status, kResultNotSupported);
    EXPECT_EQ(host.reasons[1].Describe(), "the document is encrypted");
    EXPECT_TRUE(host.reasons[2].empty());
}

TEST(ReplaceWorker, AFailedSystemCallIsTheFilesReason)
{
    // Each row makes one kind of system call fail and gives the full reason expected, which joins
    // the step that failed to the system's text for the error number.
    const struct {
        const char* name;
        std::function<void(test::FaultInjector&)> arm;
        std::string reason;
    } cases[] = {
        {"disk full", [](auto& f) { f.failWrite(ENOSPC, 0, 1); }, "writing the temporary file: No space left on device"},
        {"flush", [](auto& f) { f.failFsync(EIO, 0, 1); }, "replacing the file: Input/output error"},
        {"rename", [](auto& f) { f.failRename(EACCES, 0, 1); }, "replacing the file: Permission denied"},
        // The first read looks for the file's encoding.
        {"read", [](auto& f) { f.failRead(EIO, 1, 1); }, "reading the file: Input/output error"},
        {"temporary file",
         [](auto& f) {
             // Limits the failing open to the temporary file's name, so a.txt itself can still be
             // opened and read.
             f.openFilter("a.txt0");
             f.failOpen(EROFS, 0, 1);
         },
         "creating the temporary file: Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string failing = dir.write("a.txt", "cat"), next = dir.write("b.txt", "cat");
        RecordingHost host({failing, next});
        TReplacer worker(host, job(kModeReplace, "cat", "lion"));
        // Set up after both files are written and armed just before the run, so the fixture's own
        // writes cannot use up the fault.
        test::FaultInjector faults;
        c.arm(faults);
        worker.Execute();
        ASSERT_EQ(host.results.size(), 2u);
        EXPECT_EQ(host.results[0].status, kResultFailed);
        EXPECT_EQ(host.reasons[0].Describe(), c.reason);
        // Whatever step fails, the original content must survive.
        EXPECT_EQ(test::readFile(failing), "cat");
        // The next file starts with a clean slate.
        EXPECT_EQ(host.results[1].status, kResultSuccessful);
        EXPECT_TRUE(host.reasons[1].empty()) << host.reasons[1].Describe();
    }
}

// Throws for files named bad.*: the engine a test uses to stand for any engine's fault.
class ThrowingEngine : public StageEngine {
public:
    using StageEngine::StageEngine;
    int ProcessFile(const std::string& path) override
    {
        // The slash ties the match to the start of the file name, so a folder whose name merely
        // contains "bad." does not trigger it. The path is part of the message so that the test
        // can compare the whole text.
        if (path.find("/bad.") != std::string::npos) throw std::runtime_error("the engine tripped over " + path);
        return kResultUnchanged;
    }
};

TEST(ReplaceWorker, AnExceptionFailsItsFileOrEndsTheRunButNeverTheProgram)
{
    test::TempDir dir;
    const std::string bad = dir.write("bad.xlsx", "x"), good = dir.write("good.xlsx", "y");
    const auto factory = [](TDocumentKind, const TEngineSetup& setup) -> std::unique_ptr<TDocumentReplacer> {
        return std::make_unique<ThrowingEngine>(setup);
    };
    // Both ways of running are tried, because an exception that escapes a thread's function would
    // end the whole process instead of reaching the caller.
    for (const bool ownThread : {false, true}) {
        SCOPED_TRACE(ownThread ? "own thread" : "caller's thread");
        // In one file: that file fails with the message, the next one is handled.
        const auto run = [ownThread](TReplacer& worker) {
            if (!ownThread) return worker.Execute();
            worker.Start();
            worker.Wait();
        };
        // The bad file goes first, so the good one's result shows that the run went on after the
        // exception.
        RecordingHost host({bad, good});
        TReplacer worker(host, job(kModeReplace, "x", "y"), nullptr, factory);
        run(worker);
        ASSERT_EQ(host.results.size(), 2u);
        EXPECT_EQ(host.results[0].status, kResultFailed);
        EXPECT_EQ(host.reasons[0].Describe(), "the engine tripped over " + bad);
        EXPECT_EQ(host.reports[0].flags, 0x82u);
        EXPECT_EQ(host.results[1].status, kResultUnchanged);
        EXPECT_EQ(host.ended, std::vector<int>{kFinalCompleted});

        // Outside any file (here the host): the run ends as failed and says why.
        RecordingHost broken({good, good});
        // Thrown from inside OnFileResult, after the engine has finished with the file, so it
        // cannot be charged to that file.
        broken.afterResult = [] { throw std::runtime_error("the window is gone"); };
        TReplacer second(broken, job(kModeReplace, "x", "y"), nullptr, factory);
        run(second);
        // The first file's result was stored before the hook threw, and the second file is not
        // reached.
        EXPECT_EQ(broken.results.size(), 1u);
        EXPECT_EQ(second.FinalState(), kFinalFailed);
        EXPECT_EQ(second.Failure(), "the window is gone");
        // The host is still told that the run ended, exactly once, although the failure came from
        // the host itself.
        EXPECT_EQ(broken.ended, std::vector<int>{kFinalFailed});
        EXPECT_TRUE(second.Finished());
    }
}

TEST(ReplaceWorker, StopBetweenFilesEndsTheRun)
{
    test::TempDir dir;
    const std::string a = dir.write("a.txt", "aa"), b = dir.write("b.txt", "aa");
    RecordingHost host({a, b});
    TReplacer worker(host, job(kModeReplace, "a", "b"));
    // Terminate is called from the result callback, so the stop arrives when the first file is
    // complete and the second has not been asked for.
    host.afterResult = [&] { worker.Terminate(); };
    worker.Execute();
    EXPECT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.asked, 2);   // the next file was asked for (its row stays without status)
    EXPECT_EQ(test::readFile(b), "aa");
    EXPECT_EQ(worker.FinalState(), kFinalStopped);
    EXPECT_EQ(host.ended, std::vector<int>{kFinalStopped});
}

TEST(ReplaceWorker, JustFindChangesNothingOnItsOwnThread)
{
    test::TempDir dir;
    const std::string a = dir.write("a.txt", "cat cat"), b = dir.write("b.txt", "dog");
    RecordingHost host({a, b});
    TReplacer worker(host, job(kModeJustFind, "cat", "ignored"));
    // The worker runs on its own thread here. Wait has to return before the host's vectors are
    // read.
    worker.Start();
    worker.Wait();
    // A find reports its hits as a success with a count of 2, but the size stays at 7 bytes before
    // and after.
    EXPECT_EQ(host.results[0], (Result{kResultSuccessful, 0, 2, 7, 7}));
    EXPECT_EQ(host.results[1], (Result{kResultUnchanged, 0, 0, 3, 3}));
    EXPECT_EQ(test::readFile(a), "cat cat");
    EXPECT_EQ(worker.FinalState(), kFinalCompleted);
}

TEST(ReplaceWorker, InsertBetweenWithAnEmptyEndingInsertsAfterTheFirstPart)
{
    test::TempDir dir;
    const std::string a = dir.write("a.txt", "key=1 key=2");
    RecordingHost host({a});
    // Filled in by hand because job() has no parameter for the ending, which is left unset here.
    TReplaceInput input;
    input.Mode = kModeInsertBetween;
    input.Find = "key=";
    input.Replace = "0";
    TReplacer worker(host, PrepareReplaceJob(input));
    worker.Execute();
    // With no second part to look for, the "0" goes right behind each "key=", so "key=1" becomes
    // "key=01".
    EXPECT_EQ(test::readFile(a), "key=01 key=02");
}

}  // namespace
}  // namespace vrx
