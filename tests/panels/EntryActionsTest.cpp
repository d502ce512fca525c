/*
 * Checks that viewing, editing and creating files pass a program its arguments as a list, so a
 * name with spaces, quotes or shell characters stays one argument. The fixture installs a starter
 * that records each call and runs nothing, while the last test starts a real process. An entry is
 * given by node and position, and its path is built from the node's folder and its name.
 */
#include "panels/EntryActions.h"

#include "panels/FolderListing.h"
#include "panels/PanelFixtures.h"
#include "panels/ProgramStarter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::panels {
namespace {

using Argv = std::vector<std::string>;

// The argument list and the folder of one call share an index in the two vectors. Setting result
// to false plays a program that cannot be started; the call is recorded all the same.
class RecordingStarter : public ProgramStarter {
public:
    bool Start(const Argv& argv, const std::string& folder) override
    {
        started.push_back(argv);
        folders.push_back(folder);
        return result;
    }
    std::vector<Argv> started;
    std::vector<std::string> folders;
    bool result = true;
};

class EntryActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("it's; $(rm -rf ~) \"x\".txt", "1");
        // The second file is in the listing alone, like one deleted after the folder was read.
        fixture::makeState(state, {fixture::file("it's; $(rm -rf ~) \"x\".txt"), fixture::file("vanished.txt")}, dir.path());
    }
    vrx::test::TempDir dir;
    TstateOfBrowser state;
    RecordingStarter starter;
    // Declared after starter, so it is destroyed first and never outlives the object it was given.
    ScopedProgramStarter installed{starter};
};

TEST_F(EntryActions, ProgramsGetTheNameAsOneArgument)
{
    ViewerPrograms programs;
    // The quotes keep the space inside the program's path. The option becomes a second argument
    // and the file's path is added last.
    programs.viewer = "\"/opt/My Viewer/view\" --new-window";
    programs.editor = "ed";
    EXPECT_EQ(ViewEntry(state, 1, 1, false, programs), ActionResult::Done);
    EXPECT_EQ(ViewEntry(state, 1, 1, true, programs), ActionResult::Done);
    const std::string path = dir / "it's; $(rm -rf ~) \"x\".txt";
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started[0], (Argv{"/opt/My Viewer/view", "--new-window", path}));
    EXPECT_EQ(starter.started[1], (Argv{"ed", path}));
    EXPECT_EQ(starter.folders[0], dir.path());
    EXPECT_EQ(ViewEntry(state, 1, 2, false, programs), ActionResult::FileNotFound);
    starter.result = false;
    EXPECT_EQ(ViewEntry(state, 1, 1, false, programs), ActionResult::NotStarted);
    // Two good starts and the failed one. The missing file was turned down before the starter was
    // asked.
    EXPECT_EQ(starter.started.size(), 3u);
}

TEST_F(EntryActions, CreateAndEditMakesAnEmptyFileButNeverEmptiesOne)
{
    EXPECT_TRUE(CreateAndEdit("new file.txt", state));
    EXPECT_TRUE(std::filesystem::exists(dir / "new file.txt"));
    EXPECT_EQ(starter.started.back(), (Argv{"xdg-open", dir / "new file.txt"}));
    EXPECT_TRUE(CreateAndEdit("it's; $(rm -rf ~) \"x\".txt", state));
    EXPECT_EQ(vrx::test::readFile(dir / "it's; $(rm -rf ~) \"x\".txt"), "1");
    // These names are empty, mean a folder or contain a slash, so none of them names a new file
    // directly inside the node's folder.
    for (const char* bad : {"", ".", "..", "../escape", "a/b"}) EXPECT_FALSE(CreateAndEdit(bad, state)) << bad;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../escape"));
}

TEST_F(EntryActions, CreateFolderInNode)
{
    EXPECT_TRUE(CreateFolderInNode("New folder", state));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "New folder"));
    EXPECT_FALSE(CreateFolderInNode("New folder", state));   // exists
    EXPECT_FALSE(CreateFolderInNode("x/y", state));
    // Other is a valid and unused name, so the refusal comes from the flag alone.
    state.node(1).Flags |= kNodeVirtual;
    EXPECT_FALSE(CreateFolderInNode("Other", state));
}

TEST(ProgramSettings, SplitIntoWordsWithQuotesOnly)
{
    EXPECT_EQ(SplitProgramSetting("xdg-open"), (Argv{"xdg-open"}));
    // Quotes are dropped but hold their text together: an empty pair gives an empty argument,
    // while extra spaces give none.
    EXPECT_EQ(SplitProgramSetting("  \"/a b/c\"  -x  \"\" "), (Argv{"/a b/c", "-x", ""}));
    // Semicolon, $( ) and backticks are plain characters here, and the text is split at its
    // spaces.
    EXPECT_EQ(SplitProgramSetting("ed;rm -rf / $(x) `y`"), (Argv{"ed;rm", "-rf", "/", "$(x)", "`y`"}));
    EXPECT_TRUE(SplitProgramSetting("   ").empty());
}

TEST(ProgramStarter, RealStartRunsTheProgramWithoutAShell)
{
    vrx::test::TempDir dir;
    ProgramStarter real;
    // A shell given this name unquoted would run the command inside it and create pwned in the
    // working folder.
    const std::string marker = dir / "$(touch pwned)";
    ASSERT_TRUE(real.Start({"touch", marker}, dir.path()));
    // The program may still be running when Start returns, so wait in steps of 10 ms, at most 200
    // of them or about 2 seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(real.Start({"/no/such/program"}, dir.path()));
}

}  // namespace
}  // namespace vrx::panels
