/*
 * Runs the renamer over real files in temporary folders and checks what ends up on disk, what the
 * host is told and what the journal keeps. Most tests build a list with listOf, pass it through
 * RenameRun::go and then read the recorded calls and the folder; contents equal the first names,
 * so a lost or swapped file shows. Failures come from replaced system calls, which are active only
 * while their guard lives, or from a host that throws. The last test covers the step before a run,
 * copying the chosen files into a list.
 */
#include "renamer/Renamer.h"
#include "renamer/RenameUndo.h"

#include "RenameSupport.h"
#include "core/DisplayTexts.h"
#include "core/FileTimes.h"
#include "platform/CaseMapping.h"
#include "platform/FileInfo.h"
#include "support/FaultInjector.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>

namespace vrx {
namespace {

using test::RecordingHost;
using test::TempDir;

// Runs a list through the worker with a journal in the test folder.
struct RenameRun {
    // Apart from the folder with the files, so the journal never appears in folderContents and its
    // absence can be checked too.
    TempDir journalDir;
    RecordingHost host;
    std::int32_t outcome = 0;
    // Copied out together with the outcome, because the renamer lives only as long as go().
    std::string journalError;

    void go(TRenameList list, const TRenamerFileStructure& settings, const TFolderCaseProbe& probe = {})
    {
        TRenamer renamer(std::move(list), host, settings);
        renamer.setJournalPath(journalDir / "journal");
        // Without a probe from the test, folders count as telling upper from lower case, whatever
        // the file system below would say.
        renamer.setCaseProbe(probe ? probe : [](const std::string&) { return false; });
        outcome = renamer.Execute();
        journalError = renamer.journalError();
    }
};

os::FileTime localTime(int year, int month, int day)
{
    LocalDateTime local;
    local.year = year;
    local.month = month;
    local.day = day;
    // Noon keeps the day the same even if the conversion to UTC and back is an hour off around a
    // clock change.
    local.hour = 12;
    return DateTimeToUtcFileTime(local);
}

TEST(Renamer, DefaultMasksLeaveEveryFileUnchanged)
{
    TempDir dir;
    test::makeFiles(dir, {"a.txt", "README", ".profile"});
    RenameRun run;
    run.go(test::listOf(dir, {"a.txt", "README", ".profile"}), test::maskSettings("[N]", "[E]"));
    EXPECT_EQ(run.outcome, kOutcomeCompleted);
    // 8 is the status for unchanged: files that keep their name are still reported, one by one.
    EXPECT_EQ(run.host.statuses, (std::vector<std::int32_t>{8, 8, 8}));
    EXPECT_EQ(run.host.lines[0], dir.path() + "/a.txt - a.txt");
    EXPECT_EQ(test::folderContents(dir).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(run.journalDir / "journal"));   // nothing to undo
    for (const TRenameEntryResult& r : run.host.results)
        EXPECT_EQ(r.fileResult.flags, kResultUnchoose | kStatusUnchanged);
}

TEST(Renamer, ReportsEachFileAsTheSourceNeedsIt)
{
    TempDir dir;
    test::makeFiles(dir, {"readme.txt", "gone.txt"});
    TRenameList list = test::listOf(dir, {"readme.txt", "gone.txt"});
    // The second entry would have number 2; 7 shows that the result carries the entry's own
    // sourceIndex and not its place in the list.
    list[1].sourceIndex = 7;
    std::filesystem::remove(dir / "gone.txt");   // vanished between the choice and the run
    TRenamerFileStructure settings = test::maskSettings("[N]", "[E]");
    settings.CaseMode = kCaseUpper;
    RenameRun run;
    run.go(std::move(list), settings);

    EXPECT_EQ(test::readFile(dir / "README.TXT"), "readme.txt");   // a change of case only is a change
    EXPECT_FALSE(std::filesystem::exists(dir / "readme.txt"));
    ASSERT_EQ(run.host.results.size(), 2u);
    const TRenameEntryResult& moved = run.host.results[0];
    EXPECT_EQ(moved.status, kRenameSuccessful);
    EXPECT_EQ(moved.newName, "README.TXT");
    // Counted from 0, the first character after the dot: "README." is 7 long, so the extension
    // starts at 7.
    EXPECT_EQ(moved.extensionStart, 7u);
    EXPECT_EQ(moved.fileResult.flags, kResultNewName | kResultUnchoose | kStatusSuccessful);
    EXPECT_EQ(moved.fileResult.newName, "README.TXT");
    const TRenameEntryResult& vanished = run.host.results[1];
    EXPECT_EQ(vanished.status, kRenameFailed);
    EXPECT_EQ(vanished.sourceIndex, 7);
    // The file no longer exists, so the source is told to drop the entry; a file that fails but is
    // still there keeps its place.
    EXPECT_TRUE(vanished.remove);
    EXPECT_EQ(vanished.fileResult.flags, kResultUnchoose | kStatusFailed | kResultRemove);
    // Per file: the source update, then the line, then the status.
    EXPECT_EQ(run.host.order, (std::vector<std::string>{"result", "line", "status", "result", "line", "status"}));
    EXPECT_EQ(run.host.lines[0], dir.path() + "/readme.txt - README.TXT");   // the path as stored
}

TEST(Renamer, DateMaskMovesFilesIntoNewFolders)
{
    TempDir dir;
    test::makeFiles(dir, {"a.jpg", "b.jpg", "c.jpg"});
    TRenameList list = test::listOf(dir, {"a.jpg", "b.jpg", "c.jpg"});
    // The files on disk were written just now; only the list says 2013 and 2020. The folder names
    // therefore show that the mask takes its date from the entry.
    list[0].writeTime = localTime(2013, 5, 7);
    list[1].writeTime = localTime(2013, 5, 7);
    list[2].writeTime = localTime(2020, 1, 31);
    RenameRun run;
    run.go(std::move(list), test::maskSettings("[YMD]/[N]"));
    // 2 is the status for success. The second file needs the folder the first one had made, so a
    // folder that already exists must not count as an error.
    EXPECT_EQ(run.host.statuses, (std::vector<std::int32_t>{2, 2, 2}));
    EXPECT_EQ(test::folderContents(dir), (std::map<std::string, std::string>{
                                             {"20130507/a.jpg", "a.jpg"},
                                             {"20130507/b.jpg", "b.jpg"},
                                             {"20200131/c.jpg", "c.jpg"}}));
    // The position counts from the start of the whole new name, folder included: "20130507/" is 9
    // and "a." 2, so the extension starts at 11.
    EXPECT_EQ(run.host.results[0].extensionStart, std::string("20130507/a.").size());
}

TEST(Renamer, SecondFileAimingAtTheSameNameFailsAndNothingIsLost)
{
    TempDir dir;
    test::makeFiles(dir, {"one.txt", "two.txt"});
    RenameRun run;
    run.go(test::listOf(dir, {"one.txt", "two.txt"}), test::maskSettings("same"));
    // The host is asked once for the plan as a whole, and its default answer is yes. The run then
    // goes ahead: the first file gets same.txt, the second fails with status 1 and stays where it
    // was.
    EXPECT_EQ(run.host.confirmCalls, 1);
    EXPECT_EQ(run.host.statuses, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(run.host.results[1].conflict, TRenameConflict::SameNewName);
    // two.txt still exists under its old name, so the entry must not be dropped from the source.
    EXPECT_FALSE(run.host.results[1].remove);
    EXPECT_EQ(test::folderContents(dir),
              (std::map<std::string, std::string>{{"same.txt", "one.txt"}, {"two.txt", "two.txt"}}));
}

TEST(Renamer, ConflictsNotConfirmedMoveNothing)
{
    TempDir dir;
    test::makeFiles(dir, {"one.txt", "two.txt"});
    RenameRun run;
    run.host.confirm = false;
    run.go(test::listOf(dir, {"one.txt", "two.txt"}), test::maskSettings("same"));
    EXPECT_EQ(run.outcome, kOutcomeStopped);
    // A refusal comes before the first file is handled, so not even a failed status is reported.
    EXPECT_TRUE(run.host.statuses.empty());
    EXPECT_EQ(test::folderContents(dir).count("one.txt"), 1u);
}

TEST(Renamer, StopKeepsTheFilesDoneSoFar)
{
    TempDir dir;
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    test::makeFiles(dir, names);
    RenameRun run;
    // The host calls Terminate while it receives the second status, and the renamer must notice
    // before it takes up the third file: x1 and x2 exist, c to e are untouched.
    run.host.stopAfter = 2;
    TRenamerFileStructure settings = test::maskSettings("x[C]", "");
    settings.CounterStart = 1;
    settings.CounterStep = 1;
    run.go(test::listOf(dir, names), settings);
    EXPECT_EQ(run.outcome, kOutcomeStopped);
    EXPECT_EQ(test::folderContents(dir), (std::map<std::string, std::string>{
                                             {"x1", "a"}, {"x2", "b"}, {"c", "c"}, {"d", "d"}, {"e", "e"}}));
}

TEST(Renamer, AnExceptionEndsTheRunAndKeepsTheUndoOfWhatMoved)
{
    TempDir dir;
    const std::vector<std::string> names = {"a", "b", "c"};
    test::makeFiles(dir, names);
    // RenameRun holds a plain RecordingHost by value, so this test has to set up the renamer by
    // hand to use a host of its own.
    struct BrokenHost : RecordingHost {
        void OnStatus(TRenamer& sender, std::int32_t status) override
        {
            // Recorded first, so the size below includes the current status and the throw comes
            // with the second file, after that file has moved.
            RecordingHost::OnStatus(sender, status);
            if (statuses.size() == 2) throw std::runtime_error("the window is gone");
        }
    };
    TempDir journalDir;
    BrokenHost host;
    TRenamerFileStructure settings = test::maskSettings("x[C]", "");
    settings.CounterStart = 1;
    settings.CounterStep = 1;
    TRenamer renamer(test::listOf(dir, names), host, settings);
    renamer.setJournalPath(journalDir / "journal");
    renamer.setCaseProbe([](const std::string&) { return false; });
    // The exception must not leave Execute: it turns into the outcome, and its text is kept for
    // Failure().
    EXPECT_EQ(renamer.Execute(), kOutcomeFailed);
    EXPECT_EQ(renamer.Failure(), "the window is gone");
    EXPECT_EQ(test::folderContents(dir),
              (std::map<std::string, std::string>{{"x1", "a"}, {"x2", "b"}, {"c", "c"}}));
    // As after a killed run: the journal holds every step taken, so undo can take them back.
    TRenameJournal journal;
    EXPECT_EQ(ReadJournal(journalDir / "journal", journal), TJournalRead::Ok);
    // The steps for a and b. The second was already on disk when the host threw, so without its
    // entry x2 could not be taken back.
    EXPECT_EQ(journal.steps.size(), 2u);
}

TEST(Renamer, ChainsAndRingsAreCarriedOutInAnOrderThatWorks)
{
    struct Case {
        const char* title;
        // File number k gets start + (k - 1) * step: with 4 and -1, f1 becomes f4, f2 becomes f3,
        // f3 becomes f2 and f4 becomes f1, which are two rings of two.
        std::int32_t start, step;
        std::map<std::string, std::string> expected;   // name -> content
    };
    // Files f1 f2 f3 f4 named by the counter.
    const Case cases[] = {
        {"shift up: f4->f5 must go first", 2, 1, {{"f2", "f1"}, {"f3", "f2"}, {"f4", "f3"}, {"f5", "f4"}}},
        {"shift down: already in a good order", 0, 1, {{"f0", "f1"}, {"f1", "f2"}, {"f2", "f3"}, {"f3", "f4"}}},
        {"reverse: two rings", 4, -1, {{"f4", "f1"}, {"f3", "f2"}, {"f2", "f3"}, {"f1", "f4"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::vector<std::string> names = {"f1", "f2", "f3", "f4"};
        test::makeFiles(dir, names);
        TRenamerFileStructure settings = test::maskSettings("f[C]", "");
        settings.CounterStart = c.start;
        settings.CounterStep = c.step;
        RenameRun run;
        run.go(test::listOf(dir, names), settings);
        // A target name held by a file that itself moves away in the same run is no conflict, so
        // nobody is asked.
        EXPECT_EQ(run.host.confirmCalls, 0) << c.title;
        // Four files, four statuses, even for the rings, where a file has to be parked on the way.
        EXPECT_EQ(run.host.statuses, (std::vector<std::int32_t>{2, 2, 2, 2})) << c.title;
        EXPECT_EQ(test::folderContents(dir), c.expected) << c.title;
    }
    // A ring of three: the extension comes first, so x.y.z -> z.x.y -> y.z.x -> x.y.z.
    TempDir dir;
    const std::vector<std::string> names = {"x.y.z", "z.x.y", "y.z.x"};
    test::makeFiles(dir, names);
    RenameRun run;
    run.go(test::listOf(dir, names), test::maskSettings("[E]", "[N]"));
    EXPECT_EQ(run.host.statuses, (std::vector<std::int32_t>{2, 2, 2}));
    EXPECT_EQ(test::folderContents(dir), (std::map<std::string, std::string>{
                                             {"z.x.y", "x.y.z"}, {"y.z.x", "z.x.y"}, {"x.y.z", "y.z.x"}}));
}

// Makes renames of paths inside one folder fail (the journal elsewhere is still written).
class FailingRenames : public os::SystemCalls {
public:
    // `after` renames go through first, then `times` of them fail; a negative `times` means that
    // they fail from there on without end.
    FailingRenames(std::string folder, int after, int times) : folder_(std::move(folder)), after_(after), times_(times) {}
    int renameat2(int a, const char* from, int b, const char* to, unsigned flags) override
    {
        // The order of the tests matters: calls_ grows only for sources that start with the
        // folder. With after = 2 and times = 1, calls 0 and 1 pass, call 2 fails and brings times_
        // to 0, and call 3 passes again.
        if (std::string(from).rfind(folder_, 0) == 0 && calls_++ >= after_ && times_ != 0) {
            if (times_ > 0) --times_;
            errno = EACCES;
            return -1;
        }
        return SystemCalls::renameat2(a, from, b, to, flags);
    }

private:
    std::string folder_;
    int after_, times_, calls_ = 0;
};

TEST(Renamer, ARingThatFailsHalfwayLosesNoFile)
{
    // One rename fails, or every rename from some point on (then a parked file may have to stay
    // under its temporary name); whatever happens, every content is still there.
    for (const int times : {1, -1})
    for (int failing = 0; failing < 6; ++failing) {
        TempDir dir;
        const std::vector<std::string> names = {"f1", "f2", "f3", "f4"};
        test::makeFiles(dir, names);
        TRenamerFileStructure settings = test::maskSettings("f[C]", "");
        settings.CounterStart = 4;
        settings.CounterStep = -1;
        RenameRun run;
        {
            // The inner block ends the faults before the undo below, which needs working renames.
            FailingRenames faults(dir.path(), failing, times);
            os::ScopedSystemCalls guard(faults);
            run.go(test::listOf(dir, names), settings);
        }
        std::vector<std::string> contents;
        // The map is ordered by name, and the names may be anything after a failure, so the
        // contents are sorted before they are compared with the sorted list of names.
        for (const auto& [name, content] : test::folderContents(dir)) contents.push_back(content);
        std::sort(contents.begin(), contents.end());
        EXPECT_EQ(contents, names) << "rename #" << failing << " failed";
        // However the run went, the four files must each be accounted for as moved or failed, with
        // none skipped or counted twice.
        EXPECT_EQ(std::count(run.host.statuses.begin(), run.host.statuses.end(), kRenameSuccessful) +
                      std::count(run.host.statuses.begin(), run.host.statuses.end(), kRenameFailed),
                  4);
        // Whatever state the failure left, undo brings back every original name.
        UndoLastRename(run.journalDir / "journal", [](const std::string&) { return false; });
        std::map<std::string, std::string> original;
        for (const std::string& name : names) original[name] = name;
        EXPECT_EQ(test::folderContents(dir), original) << "renames failing from #" << failing << ", " << times;
    }
}

// Names resolve whatever their letter case, as on vfat: a rename onto a name that differs only
// in case from an existing one is refused when it must not replace.
class CaseBlindFolders : public os::SystemCalls {
public:
    // Returns the spelling that is really on disk. An exact match wins, and symlink_status lets a
    // dangling link count as present; otherwise the last part of the path is looked up without
    // regard to case. If nothing matches, the path comes back as it was. The std::filesystem calls
    // do not pass through SystemCalls, so the overrides can use this without calling themselves.
    static std::string resolve(const std::string& path)
    {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
        const std::string folder = os::parentFolder(path);
        const std::string_view name = os::baseName(path);
        for (const auto& item : std::filesystem::directory_iterator(folder, error))
            if (os::equalsIgnoreCase(item.path().filename().string(), name)) return item.path().string();
        return path;
    }
    // The lookups go through resolve as well, so README.TXT appears to exist as soon as readme.txt
    // does.
    int lstat(const char* path, struct stat* out) override { return SystemCalls::lstat(resolve(path).c_str(), out); }
    int stat(const char* path, struct stat* out) override { return SystemCalls::stat(resolve(path).c_str(), out); }
    int statx(int dir, const char* path, int flags, unsigned mask, struct statx* out) override
    {
        return SystemCalls::statx(dir, resolve(path).c_str(), flags, mask, out);
    }
    int renameat2(int a, const char* from, int b, const char* to, unsigned flags) override
    {
        // Renaming readme.txt to README.TXT is refused here too, since the new name resolves to
        // the very file being moved. A target that exists in exactly this spelling resolves to
        // itself and is left to the real call to refuse.
        if ((flags & RENAME_NOREPLACE) != 0 && resolve(to) != to) {
            errno = EEXIST;
            return -1;
        }
        // Only the source is resolved; the target keeps its spelling, or a change of case would
        // never reach the disk.
        return SystemCalls::renameat2(a, resolve(from).c_str(), b, to, flags);
    }
};

TEST(Renamer, CaseChangesWhereTheFileSystemIgnoresCase)
{
    // With true the probe reports that the folder ignores case; with false it gives the wrong
    // answer, and the renamer has to cope with the refusal it meets. Both must end the same way.
    for (const bool probeKnows : {true, false}) {
        TempDir dir;
        test::makeFiles(dir, {"readme.txt", "a.txt", "x.txt"});
        CaseBlindFolders blind;
        os::ScopedSystemCalls guard(blind);
        TRenamerFileStructure settings = test::maskSettings("[N]", "[E]");
        settings.CaseMode = kCaseUpper;
        RenameRun run;
        run.go(test::listOf(dir, {"readme.txt"}), settings, [&](const std::string&) { return probeKnows; });
        EXPECT_EQ(run.host.statuses, std::vector<std::int32_t>{kRenameSuccessful}) << probeKnows;
        // "a.txt" -> "X.txt" would take the name of "x.txt" there.
        settings = test::maskSettings("X", "[E]");
        // A new run has a new host, so its statuses hold this one file only.
        RenameRun second;
        second.go(test::listOf(dir, {"a.txt"}), settings, [&](const std::string&) { return probeKnows; });
        // Unlike README.TXT above, X.txt resolves to a different file. Whatever lets a change of
        // case through must not let this one replace x.txt.
        EXPECT_EQ(second.host.statuses, std::vector<std::int32_t>{kRenameFailed}) << probeKnows;
        EXPECT_EQ(test::folderContents(dir), (std::map<std::string, std::string>{
                                                 {"README.TXT", "readme.txt"}, {"a.txt", "a.txt"}, {"x.txt", "x.txt"}}))
            << probeKnows;
    }
}

TEST(Renamer, RunsOnItsOwnThread)
{
    TempDir dir;
    test::makeFiles(dir, {"a.txt"});
    // Declared before the renamer and so destroyed after it, as the renamer calls the host during
    // the run.
    RecordingHost host;
    TRenamer renamer(test::listOf(dir, {"a.txt"}), host, test::maskSettings("b"));
    renamer.setJournalPath("");
    renamer.Start();
    // Wait hands back the same outcome Execute would return. The checks below must come after it,
    // because until then the file may not have moved yet.
    EXPECT_EQ(renamer.Wait(), kOutcomeCompleted);
    EXPECT_EQ(renamer.handledCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir / "b.txt"));
}

TEST(Renamer, AJournalThatCannotBeWrittenIsReportedAndTheRenamesStand)
{
    TempDir dir;
    test::makeFiles(dir, {"a.txt"});
    RenameRun run;
    {
        test::FaultInjector faults;
        // Limits the failing opens to paths with "journal" in them; the test's own files are not
        // affected.
        faults.openFilter("journal");
        faults.failOpen(ENOSPC);
        run.go(test::listOf(dir, {"a.txt"}), test::maskSettings("b"));
    }
    EXPECT_EQ(run.host.statuses, std::vector<std::int32_t>{kRenameSuccessful});
    // The caller learns that there may be no way back from journalError alone, since outcome and
    // statuses describe the renames.
    EXPECT_NE(run.journalError.find("undo journal"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "b.txt"));
}

TEST(CopyChosen, CopiesTheWalkWithSourceNumbers)
{
    TempDir dir;
    test::makeFiles(dir, {"a.txt", "b.txt"});
    struct Walk : ChosenFileSource {
        std::vector<TChosenFile> files;
        size_t next_ = 0;
        bool next(TChosenFile& out) override
        {
            if (next_ == files.size()) return false;
            out = files[next_++];
            return true;
        }
        // The interface requires it; copying the list has no results to hand back that this test
        // looks at.
        void report(const TFileResult&) override {}
        void rewind() override { next_ = 0; }
    } walk;
    // Deliberately not in alphabetical order: the list must follow the walk.
    walk.files = {{"b.txt", dir.path(), os::kAttrArchive, 0}, {"a.txt", dir.path(), os::kAttrArchive, 0}};
    // Without a rewind the copy would begin at a.txt and hold one entry instead of two.
    walk.next_ = 1;   // a walk already under way starts again at its first file
    TRenameList list;
    ASSERT_TRUE(CopyChosen(list, walk));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "b.txt");
    // Source numbers count from 1 in the order of the walk, so the second file has 2.
    EXPECT_EQ(list[1].sourceIndex, 2);
    EXPECT_EQ(list[1].writeTime, os::fileInfo(dir / "a.txt")->writeTime);
    Walk empty;
    TRenameList none;
    // A walk without files gives false, so the caller can tell that there is nothing to rename.
    EXPECT_FALSE(CopyChosen(none, empty));
}

}  // namespace
}  // namespace vrx
