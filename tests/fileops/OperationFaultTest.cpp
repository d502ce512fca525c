// Failing system calls in the middle of a run: nothing the user had may be lost.

#include "OperationTestSupport.h"

#include "fileops/BlockCopy.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::FaultInjector;
using vrx::test::readFile;
using vrx::test::TempDir;

// The disk fills up while an existing file is being replaced. The old contents must survive and no
// partial file may remain, whichever way the data travels.
TEST(OperationFaults, FullDiskInTheMiddleOfACopyKeepsTheOldTarget)
{
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so a plain function pointer can hold them. It
        // is called just before the run to set up the faults of the case.
        void (*arm)(FaultInjector&);
    };
    const Case cases[] = {
        {"kernel copy", [](FaultInjector& f) { f.failCopyRange(ENOSPC, 1); }},
        {"read and write", [](FaultInjector& f) {
             // With EXDEV the kernel copy is turned down, which sends the data through read and
             // write, where the disk then fills up.
             f.failCopyRange(EXDEV);
             f.failWrite(ENOSPC, 1);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Three blocks, so that a failure after one good call leaves the new file cut off in the
        // middle.
        const std::string big(3 * kCopyBlockSize, 'n');
        dir.write("src/big.bin", big);
        dir.write("dst/big.bin", "old contents");
        test::RunRecord record;
        {
            FaultInjector faults;
            c.arm(faults);
            // Yes permits the replacement, so the old target has to survive the failed copy and is
            // not merely spared by a refusal.
            record = runOperation(test::copyRequest(dir / "dst/"), {dir / "src/big.bin"}, {Answer::Yes});
        }
        EXPECT_EQ(readFile(dir / "dst/big.bin"), "old contents") << c.name;
        EXPECT_TRUE(test::leftoverPartials(dir / "dst").empty()) << c.name;
        ASSERT_EQ(record.notices.size(), 1u) << c.name;
        // 28 is the number of ENOSPC on Linux, so the caption and the error field name the same
        // failure.
        EXPECT_EQ(record.notices[0].caption, "WRITE TO FILE: Error 28") << c.name;
        EXPECT_EQ(record.notices[0].error, ENOSPC) << c.name;
        ASSERT_EQ(record.reports.size(), 1u) << c.name;
        EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Failed) << c.name;
        EXPECT_EQ(record.reports[0].error, ENOSPC) << c.name;
        // The bytes of a failed file count as dealt with, or the progress would stop short of its
        // end.
        EXPECT_EQ(record.progress.bytesDone, record.progress.bytesToDo) << c.name;
    }
}

TEST(OperationFaults, FailedCopyIntoANewFolderLeavesNoPartialFile)
{
    TempDir dir;
    dir.write("src/tree/big.bin", std::string(3 * kCopyBlockSize, 'b'));
    const std::string small = dir.write("src/small.txt", "small");
    fs::create_directories(dir / "dst");
    test::RunRecord record;
    {
        FaultInjector faults;
        // The error comes once, after one good call. It hits big.bin inside the folder, and
        // small.txt can then be copied normally.
        faults.failCopyRange(ENOSPC, 1, 1);
        record = runOperation(test::copyRequest(dir / "dst/"), {dir / "src/tree", small});
    }
    // The new folder stays although its only file failed.
    EXPECT_TRUE(fs::is_directory(dir / "dst/tree"));
    EXPECT_FALSE(fs::exists(dir / "dst/tree/big.bin"));
    EXPECT_EQ(readFile(dir / "dst/small.txt"), "small");
    ASSERT_EQ(record.reports.size(), 2u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Failed);
    // One failed file inside is enough to make the report for the whole folder Failed.
    EXPECT_EQ(record.reports[0].filesFailed, 1);
    EXPECT_EQ(record.reports[1].outcome, EntryOutcome::Done);
}

TEST(OperationFaults, FullDiskFailsOneFileAndTheRunGoesOn)
{
    TempDir dir;
    // a.bin is two blocks long, so it needs a second call, which is the one that fails. b.txt
    // comes after it and shows that the run went on.
    const std::vector<std::string> chosen = {dir.write("src/a.bin", std::string(2 * kCopyBlockSize, 'a')),
                                             dir.write("src/b.txt", "b")};
    fs::create_directories(dir / "dst");
    test::RunRecord record;
    {
        FaultInjector faults;
        faults.failCopyRange(ENOSPC, 1, 1);
        record = runOperation(test::copyRequest(dir / "dst/"), chosen);
    }
    EXPECT_FALSE(fs::exists(dir / "dst/a.bin"));
    EXPECT_EQ(readFile(dir / "dst/b.txt"), "b");
    ASSERT_EQ(record.reports.size(), 2u);
    EXPECT_EQ(record.reports[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(record.reports[1].outcome, EntryOutcome::Done);
    EXPECT_TRUE(test::leftoverPartials(dir / "dst").empty());
}

// Opening a.txt fails once. Retry opens it again and succeeds, as the fault is used up; Skip gives
// up a.txt and goes on to b.txt; Abort ends the run before b.txt, which is why there is only one
// report.
TEST(OperationFaults, PermissionErrorAnsweredRetrySkipAbort)
{
    struct Case {
        Answer answer;
        bool aCopied;
        bool bCopied;
        size_t reports;
        EntryOutcome aOutcome;
    };
    const Case cases[] = {
        {kRetry, true, true, 2, EntryOutcome::Done},
        {kSkip, false, true, 2, EntryOutcome::Failed},
        {kAbort, false, false, 1, EntryOutcome::Failed},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::vector<std::string> chosen = {dir.write("src/a.txt", "a"), dir.write("src/b.txt", "b")};
        fs::create_directories(dir / "dst");
        test::RunRecord record;
        {
            FaultInjector faults;
            // The filter ties the fault to a.txt. Without it, the opening of some other file could
            // use up the single failure.
            faults.openFilter("src/a.txt");
            faults.failOpen(EACCES, 0, 1);
            record = runOperation(test::copyRequest(dir / "dst/"), chosen, {c.answer});
        }
        const int answer = static_cast<int>(c.answer);
        ASSERT_EQ(record.questions.size(), 1u) << answer;
        const Question& q = record.questions[0];
        EXPECT_EQ(q.type, QuestionType::StepError) << answer;
        EXPECT_EQ(q.group, kGroupCopy) << answer;
        EXPECT_EQ(q.step, kStepOpenSource) << answer;
        EXPECT_EQ(q.error, EACCES) << answer;
        EXPECT_EQ(q.captionId, text::kErrorFileCopy) << answer;
        EXPECT_EQ(q.firstPath, chosen[0]) << answer;
        // The system's wording can vary with platform and language, so the test asks only that
        // there is some.
        EXPECT_FALSE(q.systemText.empty()) << answer;
        EXPECT_EQ(fs::exists(dir / "dst/a.txt"), c.aCopied) << answer;
        EXPECT_EQ(fs::exists(dir / "dst/b.txt"), c.bCopied) << answer;
        ASSERT_EQ(record.reports.size(), c.reports) << answer;
        EXPECT_EQ(record.reports[0].outcome, c.aOutcome) << answer;
        // The source has to be whole after each answer, Abort included.
        EXPECT_EQ(readFile(chosen[0]), "a") << answer;
    }
}

TEST(OperationFaults, VanishedSourceIsAskedAboutAndSkipped)
{
    TempDir dir;
    const std::string gone = dir.write("src/gone.txt", "x");
    const std::string kept = dir.write("src/kept.txt", "kept");
    dir.write("src/folder/inner.txt", "inner");
    fs::create_directories(dir / "dst");
    // The list is built while gone.txt still exists and the file is removed afterwards, so the run
    // meets a path that vanished after it was chosen. That gap is why the host and the request are
    // set up by hand here instead of through runOperation.
    ChosenPathList chosen({gone, dir / "src/folder", kept});
    fs::remove(gone);
    test::ScriptedHost host(chosen, {kSkip});
    FileOperationRequest request = test::copyRequest(dir / "dst/");
    request.sourceFolder = dir / "src";
    StartFileOperation(request, chosen, host);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].error, ENOENT);
    EXPECT_EQ(host.questions[0].firstPath, gone);
    EXPECT_EQ(readFile(dir / "dst/kept.txt"), "kept");
    EXPECT_EQ(readFile(dir / "dst/folder/inner.txt"), "inner");
    // There is one report for each chosen entry, the vanished one included, and the first belongs
    // to gone.txt.
    ASSERT_EQ(host.reports.size(), 3u);
    EXPECT_EQ(host.reports[0].outcome, EntryOutcome::Failed);
    EXPECT_EQ(chosen.results()[0].flags, kResultUnchoose);   // reported all the same
}

// Creating the target folder fails once. After Yes the folder is made after all, because the fault
// is used up, and its file follows; after No the file is not copied.
TEST(OperationFaults, FolderThatCannotBeCreatedIsAskedYesNo)
{
    struct Case {
        Answer answer;
        bool copied;
    };
    for (const Case c : {Case{Answer::Yes, true}, Case{Answer::No, false}}) {
        TempDir dir;
        dir.write("src/tree/f.txt", "f");
        fs::create_directories(dir / "dst");
        test::RunRecord record;
        {
            FaultInjector faults;
            faults.failMkdir(EACCES, 0, 1);
            record = runOperation(test::copyRequest(dir / "dst/"), {dir / "src/tree"}, {c.answer});
        }
        ASSERT_EQ(record.questions.size(), 1u);
        EXPECT_EQ(record.questions[0].type, QuestionType::CreateFolder);
        // The question names the folder that could not be made, not the source it was meant for.
        EXPECT_EQ(record.questions[0].firstPath, dir / "dst/tree");
        EXPECT_EQ(fs::exists(dir / "dst/tree/f.txt"), c.copied);
    }
}

}  // namespace
}  // namespace vrx::fileops
