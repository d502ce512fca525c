/*
 * Deletes real files, folders and links in temporary folders and checks what is left on disk,
 * which questions came up and what was reported. Most tests pass a script of answers to
 * runOperation and compare the number of questions with it, which shows whether an answer held for
 * one entry or for the rest of the run. Two tests disturb the run instead, one with a host that
 * throws when asked and one with an unlink that fails.
 */
#include "OperationTestSupport.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::FaultInjector;
using vrx::test::readFile;
using vrx::test::TempDir;

// Writes a file whose content is its own name and takes away the write permission. On POSIX
// systems removing a file depends on the permissions of its folder, so mode 0444 alone would not
// stop the delete; the question comes from the operation itself.
std::string readOnlyFile(const TempDir& dir, const std::string& name)
{
    const std::string path = dir.write(name, name);
    fs::permissions(path, fs::perms(0444));
    return path;
}

TEST(Delete, ReadOnlyFilesAskOnceAndYesToAllAsksNoMore)
{
    // The order matters: r1 brings the question answered with YesToAll, .hidden-ro asks for its
    // own reason and uses up the second answer, and r2 then goes without a question because the
    // first answer still holds. The plain file never asks.
    TempDir dir;
    const std::vector<std::string> chosen = {readOnlyFile(dir, "r1"), readOnlyFile(dir, ".hidden-ro"),
                                             readOnlyFile(dir, "r2"), dir.write("plain", "p")};
    const auto record = runOperation(test::deleteRequest(), chosen, {Answer::YesToAll, Answer::Yes});
    ASSERT_EQ(record.questions.size(), 2u);
    EXPECT_EQ(record.questions[0].type, QuestionType::Protected);
    EXPECT_TRUE(record.questions[0].deleting);
    EXPECT_EQ(record.questions[0].messageId, text::kDeleteProtected);
    EXPECT_EQ(record.questions[0].reasonId, text::kReadOnly);
    EXPECT_EQ(record.questions[0].firstPath, chosen[0]);
    // A hidden file that is also read-only is asked about as hidden only.
    EXPECT_EQ(record.questions[1].reasonId, text::kHiddenOrSystem);
    EXPECT_EQ(record.questions[1].firstPath, chosen[1]);
    for (const std::string& path : chosen) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_NE(record.answerFlags & kAnswerReadOnlyYesAll, 0u);
}

TEST(Delete, AnExceptionInOneEntryFailsItAndTheRunGoesOn)
{
    TempDir dir;
    const std::vector<std::string> paths = {readOnlyFile(dir, "asked"), dir.write("plain", "p")};
    // Throws in place of answering and counts how often the run reports its end. The run is
    // started by hand below because this host has to take the place of the scripted one.
    struct ThrowingHost : test::ScriptedHost {
        using ScriptedHost::ScriptedHost;
        Answer ask(const Question&) override { throw std::runtime_error("the dialog is gone"); }
        void runEnded() override { ++ended; }
        int ended = 0;
    };
    ChosenPathList chosen(paths);
    FileOperationRequest request = test::deleteRequest();
    request.sourceFolder = chosen.commonFolder();
    ThrowingHost host(chosen);
    StartFileOperation(request, chosen, host);
    // The read-only file needs a question, so the exception hits it: it is reported as failed and
    // stays on disk. The plain file needs none and is deleted, and the end of the run is still
    // reported exactly once.
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[0].outcome, EntryOutcome::Failed);
    EXPECT_TRUE(fs::exists(paths[0]));
    EXPECT_EQ(host.reports[1].outcome, EntryOutcome::Done);
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_EQ(host.ended, 1);
}

TEST(Delete, ProtectedAnswersKeepFiles)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        std::vector<bool> kept;
        size_t questions;
    };
    // No keeps only r1, so r2 asks again and its Yes deletes it. NoToAll and Cancel both keep the
    // two files after a single question.
    const Case cases[] = {
        {"no", {Answer::No, Answer::Yes}, {true, false}, 2},
        {"no to all", {Answer::NoToAll}, {true, true}, 1},
        {"cancel ends the run", {Answer::Cancel}, {true, true}, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::vector<std::string> chosen = {readOnlyFile(dir, "r1"), readOnlyFile(dir, "r2")};
        const auto record = runOperation(test::deleteRequest(), chosen, c.answers);
        EXPECT_EQ(record.questions.size(), c.questions) << c.name;
        for (size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(fs::exists(chosen[i]), c.kept[i]) << c.name << i;
    }
}

TEST(Delete, FailedDeleteAnsweredRetryAsksTheProtectedQuestionOnlyOnce)
{
    TempDir dir;
    const std::string file = readOnlyFile(dir, "r1");
    // Declared outside the block so that the checks can read it after the injector is gone.
    test::RunRecord record;
    {
        FaultInjector faults;
        faults.failUnlink(EBUSY, 0, 1);
        record = runOperation(test::deleteRequest(), {file}, {Answer::Yes, kRetry});
    }
    // One protected question and one error question. If the retry began the entry from the start,
    // the protected question would appear again and make three.
    ASSERT_EQ(record.questions.size(), 2u);
    EXPECT_EQ(record.questions[1].type, QuestionType::StepError);
    EXPECT_EQ(record.questions[1].group, kGroupDelete);
    EXPECT_EQ(record.questions[1].step, kStepDelete);
    EXPECT_EQ(record.questions[1].captionId, text::kErrorFileDelete);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(record.reports.at(0).outcome, EntryOutcome::Done);
}

TEST(Delete, NonEmptyFolderAnswers)
{
    struct Case {
        const char* name;
        std::deque<Answer> answers;
        bool firstKept;
        bool secondKept;
        size_t questions;
    };
    // A Yes for the folder one covers everything below it, sub included, but not its neighbour
    // two, which asks for itself. The wider answers settle both folders with one question.
    const Case cases[] = {
        {"yes, no", {Answer::Yes, Answer::No}, false, true, 2},
        {"yes to all", {Answer::YesToAll}, false, false, 1},
        {"no to all", {Answer::NoToAll}, true, true, 1},
        {"cancel", {Answer::Cancel}, true, true, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("one/sub/deep.txt", "1");
        dir.write("two/file.txt", "2");
        const auto record = runOperation(test::deleteRequest(), {dir / "one", dir / "two"}, c.answers);
        EXPECT_EQ(record.questions.size(), c.questions) << c.name;   // never for sub-folders of a confirmed one
        EXPECT_EQ(record.questions.at(0).type, QuestionType::NonEmptyFolder) << c.name;
        EXPECT_EQ(fs::exists(dir / "one/sub/deep.txt"), c.firstKept) << c.name;
        EXPECT_EQ(fs::exists(dir / "one"), c.firstKept) << c.name;
        EXPECT_EQ(fs::exists(dir / "two/file.txt"), c.secondKept) << c.name;
        // The flag must not remain set when the run has ended, whichever answer was given.
        EXPECT_EQ(record.answerFlags & kAnswerInsideConfirmedFolder, 0u) << c.name;
    }
}

TEST(Delete, RemovesLinksNeverTheirTargets)
{
    TempDir dir;
    dir.write("outside/keep.txt", "keep");
    dir.write("tree/own.txt", "own");
    fs::create_directory_symlink(dir / "outside", dir / "tree/dirlink");
    fs::create_directory_symlink(dir / "outside", dir / "toplink");
    // One link lies inside the deleted tree and the other is chosen directly, so both ways of
    // meeting a link are covered. The option is why the non-empty tree goes without a question.
    const auto record =
        runOperation(test::deleteRequest(kOptionNoFolderConfirmation), {dir / "tree", dir / "toplink"});
    EXPECT_TRUE(record.questions.empty());
    EXPECT_FALSE(fs::exists(dir / "tree"));
    // is_symlink looks at the link itself. exists would follow it and also return false for a link
    // that is still there but whose target is gone.
    EXPECT_FALSE(fs::is_symlink(dir / "toplink"));
    EXPECT_EQ(readFile(dir / "outside/keep.txt"), "keep");
}

}  // namespace
}  // namespace vrx::fileops
