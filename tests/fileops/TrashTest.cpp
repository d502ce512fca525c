/*
 * Moves files and folders to the trash and checks where they land, what record is written for them
 * and that a failure leaves the file in place. Two tests run a whole delete operation with
 * scripted answers, the other two call moveToTrash directly. The place of the home trash depends
 * on XDG_DATA_HOME, which belongs to the whole process, so each test sets it through HomeTrash
 * before trashing anything.
 */
#include "OperationTestSupport.h"

#include "fileops/Trash.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::readFile;
using vrx::test::TempDir;

// Points the home trash into a temporary folder for the test's lifetime.
class HomeTrash {
public:
    explicit HomeTrash(const std::string& dataHome)
    {
        // The old value is copied, since the pointer from getenv may not survive the setenv below.
        // hadOld_ tells a variable that was set but empty from one that was not set, so that the
        // destructor can restore either state.
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old, hadOld_ = true;
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    ~HomeTrash()
    {
        if (hadOld_)
            ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

FileOperationRequest trashRequest()
{
    return test::deleteRequest(test::kAskEverything | kOptionDeleteToTrash);
}

TEST(Trash, TrashedItemsCanBeRestoredFromTheirRecords)
{
    TempDir dir;
    // Declared after dir and so destroyed before it: the variable is put back while dir still
    // exists.
    HomeTrash home(dir / "data");
    const std::string file = dir.write("docs/my report.txt", "report");
    dir.write("docs/folder/inner.txt", "inner");
    // The single Yes is for the folder with contents; the plain file must go without a question,
    // as the count below checks.
    const auto record = runOperation(trashRequest(), {file, dir / "docs/folder"}, {Answer::Yes});
    const std::string trash = dir / "data/Trash";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readFile(trash + "/files/my report.txt"), "report");
    EXPECT_EQ(readFile(trash + "/files/folder/inner.txt"), "inner");   // the folder went whole
    ASSERT_EQ(record.questions.size(), 1u);
    EXPECT_EQ(record.questions[0].type, QuestionType::NonEmptyFolder);

    const std::string info = readFile(trash + "/info/my report.txt.trashinfo");
    const std::regex shape("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, shape)) << info;
    // The record holds the full old path with the space written as %20. The comparison relies on
    // dir.path() itself having no character that needs such encoding.
    EXPECT_EQ(match[1].str(), dir.path() + "/docs/my%20report.txt");
    EXPECT_TRUE(fs::exists(trash + "/info/folder.trashinfo"));
}

TEST(Trash, SameNameTwiceGetsASecondName)
{
    TempDir dir;
    HomeTrash home(dir / "data");
    const std::string first = dir.write("a/x.txt", "first");
    const std::string second = dir.write("b/x.txt", "second");
    // Stops the test on failure, because the second name depends on x.txt being taken already.
    ASSERT_EQ(moveToTrash(first).error, 0);
    const TrashMove again = moveToTrash(second);
    ASSERT_EQ(again.error, 0);
    EXPECT_EQ(again.trashedName, "x.txt.2");
    EXPECT_EQ(readFile(dir / "data/Trash/files/x.txt"), "first");
    EXPECT_EQ(readFile(dir / "data/Trash/files/x.txt.2"), "second");
    // The record is named after the trashed file, x.txt.2, but the path in it keeps the old name
    // without the number.
    EXPECT_NE(readFile(dir / "data/Trash/info/x.txt.2.trashinfo").find("/b/x.txt"), std::string::npos);
}

TEST(Trash, OtherFileSystemsUseTheirOwnTopFolderTrash)
{
    struct stat shm {};
    struct stat dev {};
    struct stat tmp {};
    TempDir dir;
    // /dev/shm must be the top of its own file system (not a plain folder under /dev, as in a bare chroot).
    if (::stat("/dev/shm", &shm) != 0 || ::stat("/dev", &dev) != 0 || ::stat(dir.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || shm.st_dev == dev.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    // The home trash lies on the file system of dir, which the check above found to differ from
    // that of /dev/shm, so the file must go to the trash at the top of its own.
    HomeTrash home(dir / "data");
    const std::string topTrash = "/dev/shm/.Trash-" + std::to_string(::getuid());
    // Must be read before the move, which may create the folder; the clean-up depends on it.
    const bool existed = fs::exists(topTrash);
    const std::string name = "vrx-trash-test-" + std::to_string(::getpid());
    const std::string file = "/dev/shm/" + name;
    { std::ofstream(file) << "on shm"; }
    const TrashMove moved = moveToTrash(file);
    EXPECT_EQ(moved.error, 0);
    EXPECT_EQ(moved.trashFolder, topTrash);
    // Uses the name that was returned, since a name already taken in the trash gets a number.
    EXPECT_EQ(readFile(topTrash + "/files/" + moved.trashedName), "on shm");
    struct stat st {};
    ASSERT_EQ(::lstat(topTrash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A trash that was there before may hold other files, so only this test's file and record are
    // removed from it.
    if (existed) {
        fs::remove(topTrash + "/files/" + moved.trashedName);
        fs::remove(topTrash + "/info/" + moved.trashedName + ".trashinfo");
    } else {
        fs::remove_all(topTrash);
    }
}

TEST(Trash, AFailedTrashMoveNeverDeletesInstead)
{
    TempDir dir;
    dir.write("not-a-folder", "x");
    HomeTrash home(dir / "not-a-folder");   // the trash cannot be made under a file
    const std::string file = dir.write("keep.txt", "keep");
    const auto record = runOperation(trashRequest(), {file}, {kSkip});
    // Exactly one question: after the skip, no second one offers to delete the file outright.
    ASSERT_EQ(record.questions.size(), 1u);
    EXPECT_EQ(record.questions[0].step, kStepMoveToTrash);
    EXPECT_EQ(record.questions[0].reasonId, text::kCannotDelete);
    EXPECT_EQ(readFile(file), "keep");
    // at(0) throws when there is no report, so the test fails instead of reading past the end.
    EXPECT_EQ(record.reports.at(0).outcome, EntryOutcome::Failed);
}

}  // namespace
}  // namespace vrx::fileops
