/*
 * Exercises plug-ins end to end: finding libraries in folders, loading them, naming shortcuts,
 * running them against a small panel and converting the results they report. installPlugin copies
 * real fixture libraries into a temporary folder, and PluginRunTest hands them to RunPlugin with a
 * TChosenWalk over Host. What happened is then read from the RunResult, from the ResultStatus of
 * the panel's entries and from the log the test plug-in writes next to the settings file. That
 * log's name derives from settings.settingsPath, so the path has to be set before a run.
 */
#include "plugins/FileService.h"
#include "plugins/PluginList.h"
#include "plugins/PluginRun.h"
#include "plugins/PluginLibrary.h"

#include "core/SettingsLocation.h"
#include "panels/Choosing.h"
#include "panels/PanelFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vrx::plugins {
namespace {

namespace fs = std::filesystem;
using panels::fixture::file;
using panels::fixture::folder;

std::string fixturePlugin(const std::string& name) { return std::string(VRX_TEST_PLUGIN_DIR) + "/" + name + ".plgn"; }

// Copies fixture plug-ins into a folder of their own (mode 0755, as a build leaves them).
std::string installPlugin(const test::TempDir& dir, const std::string& folder, const std::string& name,
                          const std::string& as = {})
{
    // An existing folder is accepted here, so several plug-ins can be installed side by side with
    // repeated calls.
    fs::create_directories(dir / folder);
    const std::string target = dir / folder + "/" + (as.empty() ? name + ".plgn" : as);
    // One test may install the same fixture twice, as the level test does with "newer". Without
    // overwrite_existing the second copy would throw.
    fs::copy_file(fixturePlugin(name), target, fs::copy_options::overwrite_existing);
    // This replaces the whole mode instead of adding bits, so the result does not depend on the
    // umask or the fixture's own mode. Write permission for others must stay off, because
    // PluginLibrary refuses such a file.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return target;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// need to tell them apart must ask fs::exists.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The list's order is kept, so a comparison with the result also checks the order in which
// plug-ins were found.
std::vector<std::string> titles(const std::vector<TPluginRecord>& list)
{
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.title);
    return out;
}

TEST(PluginDiscovery, ReadsTitlesOnceThenUsesTheCacheAndSkipsWhatCannotServe)
{
    test::TempDir dir;
    installPlugin(dir, "p", "plain");
    installPlugin(dir, "p", "untitled");                   // GetPluginTitle gives no text
    dir.write("p/broken.plgn", "not a library");
    dir.write("p/readme.txt", "x");
    const std::string registry = dir / "registry.ini";

    auto first = DiscoverPlugins({dir / "p"}, registry);
    // Four files lie in the folder but one record comes back: the other library has no title,
    // broken.plgn cannot be loaded and readme.txt is no plug-in.
    EXPECT_EQ(titles(first), std::vector<std::string>{"Plain"});
    EXPECT_EQ(first[0].path, dir / "p/plain.plgn");
    // The cache key is the bare file name, without the folder.
    EXPECT_EQ(ReadRegistryString(registry, kRegistryUtilities, "plain.plgn"), "Plain");

    // A cached title wins over the library's; a removed key makes the library speak again.
    WriteRegistryString(registry, kRegistryUtilities, "plain.plgn", "Cached title");
    EXPECT_EQ(titles(DiscoverPlugins({dir / "p"}, registry)), std::vector<std::string>{"Cached title"});
    WriteRegistryString(registry, kRegistryUtilities, "plain.plgn", "");
    EXPECT_EQ(titles(DiscoverPlugins({dir / "p"}, registry)), std::vector<std::string>{"Plain"});
}

TEST(PluginDiscovery, EarlierFolderHidesSameNameAndRelativeFoldersAreNeverSearched)
{
    test::TempDir dir;
    installPlugin(dir, "program", "plain", "tool.plgn");
    installPlugin(dir, "user", "older", "tool.plgn");
    installPlugin(dir, "user", "files");
    // Both folders hold a tool.plgn, and the one from "program" wins because that folder comes
    // first: its title is "Plain". "files" has no namesake, so it is still listed from the later
    // folder.
    const auto list = DiscoverPlugins({"relative/plugins", dir / "program", dir / "user"}, "");
    EXPECT_EQ(titles(list), (std::vector<std::string>{"Plain", "Files"}));
}

TEST(PluginLibrary, RefusesPathsTheLoaderWouldSearchOrOthersCouldChange)
{
    test::TempDir dir;
    const std::string good = installPlugin(dir, "p", "plain");
    EXPECT_TRUE(PluginLibrary(good).loaded());
    EXPECT_FALSE(PluginLibrary("plain.plgn").loaded());            // would go through the search path
    EXPECT_FALSE(PluginLibrary(dir / "p").loaded());               // a folder
    // The very file that loaded above is refused after this one bit is added, so the mode alone
    // makes the difference.
    fs::permissions(good, fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(PluginLibrary(good).loaded());
}

// Indexes 0 to 9 give digits and 10 to 35 give letters, so 35 is the letter 25 places after A,
// which is Z. From 36 on no key is left and the text is empty.
TEST(PluginShortcuts, DigitsThenLetters)
{
    EXPECT_EQ(PluginShortcut(0), "Ctrl+Shift+0");
    EXPECT_EQ(PluginShortcut(9), "Ctrl+Shift+9");
    EXPECT_EQ(PluginShortcut(10), "Ctrl+Shift+A");
    EXPECT_EQ(PluginShortcut(35), "Ctrl+Shift+Z");
    EXPECT_EQ(PluginShortcut(36), "");
}

// Stands in for the program's window during a walk. It owns the panel and the basket and hands out
// pointers and references to them, so it must outlive any TChosenWalk built on it.
class Host : public panels::ChosenWalkHost {
public:
    panels::TstateOfBrowser* ActivePanelState() override { return &panel; }
    bool ActivePanelShowsBasket() override { return false; }
    std::uint32_t ActivePanelSide() override { return panels::kViewLeft; }
    bool ActivePanelInListMode() override { return true; }
    int CursorEntryIndex() override { return cursor; }
    panels::TBasket& Basket() override { return basket; }
    panels::TstateOfBrowser panel;
    panels::TBasket basket;
    // Index into the panel's entries; -1 means that no entry is under the cursor. SetUp does not
    // reset it.
    int cursor = -1;
};

class PluginRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters to tests that set the cursor: index 1 is b.txt.
        panels::fixture::makeState(host.panel, {file("a.txt"), file("b.txt"), folder("sub")}, "/work");
        settings.settingsPath = dir / "vrx.ini";
        settings.languageFileName = "deutsch.lng";
        // Equal to the level the test plug-in reports by default, so the default build is just
        // accepted.
        settings.programLevel = VRX_PLUGIN_INTERFACE_LEVEL;
    }
    // Sets the choice bit directly and leaves the panel's totals alone, which is why chosenCount
    // recounts first. A name that is not in the panel changes nothing.
    void choose(const char* name)
    {
        for (int i = 0; i < host.panel.EntryCount; ++i)
            if (host.panel.NameOf(host.panel.entry(i)) == name) host.panel.entry(i).StateFlags |= host.panel.ChoiceBit();
    }
    std::uint32_t status(const char* name)
    {
        for (int i = 0; i < host.panel.EntryCount; ++i)
            if (host.panel.NameOf(host.panel.entry(i)) == name) return host.panel.entry(i).ResultStatus;
        // Marks a name that is not in the panel, distinct from the 0 of an entry no plug-in
        // reported on.
        return 0xFFFF;
    }
    int chosenCount()
    {
        panels::CountTotals(host.panel);
        return host.panel.ChosenCount;
    }
    // Every call installs the plug-in again and starts with a new walk, so no position in the list
    // carries over from an earlier run.
    RunResult run(const std::string& name)
    {
        TPluginRecord record{name, installPlugin(dir, "p", name)};
        panels::TChosenWalk walk(host);
        return RunPlugin(record, walk, settings);
    }
    std::string log() { return slurp(settings.settingsPath + ".log"); }

    test::TempDir dir;
    Host host;
    RunSettings settings;
};

TEST_F(PluginRunTest, PluginWalksTheChosenFilesThroughEveryServiceAndItsResultsMarkThem)
{
    choose("a.txt");
    choose("sub");
    std::vector<bool> running;
    settings.running = [&](bool r) { running.push_back(r); };
    const RunResult r = run("plain");
    EXPECT_EQ(r.outcome, RunOutcome::Ran);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    // Two entries are chosen and one of them is a file, hence "counts=2,1". "again=2" shows that
    // the restart service put the finished walk back to its beginning.
    EXPECT_EQ(log(), "language=deutsch.lng\nsettings=" + settings.settingsPath +
                         "\ncounts=2,1\nfile=/work|a.txt|32\nfile=/work|sub|16\nseen=2 again=2\n");
    EXPECT_EQ(status("a.txt"), kStatusSuccessful);
    EXPECT_EQ(status("sub"), kStatusSuccessful);
    // b.txt was not chosen, so the walk never offered it and its status stays untouched.
    EXPECT_EQ(status("b.txt"), 0u);
    EXPECT_FALSE(host.panel.Busy);
}

TEST_F(PluginRunTest, LevelAboveTheProgramsIsRefusedEqualOrBelowRuns)
{
    choose("a.txt");
    EXPECT_EQ(run("newer").outcome, RunOutcome::OldVersion);
    // The plug-in creates its log as soon as it starts, so a missing log proves it was refused
    // before StartPlugin. This has to be checked before "older" runs, since that run may write the
    // same file.
    EXPECT_FALSE(fs::exists(settings.settingsPath + ".log"));
    EXPECT_EQ(run("older").outcome, RunOutcome::Ran);
    settings.programLevel = VRX_PLUGIN_INTERFACE_LEVEL + 1;
    EXPECT_EQ(run("newer").outcome, RunOutcome::Ran);
}

TEST_F(PluginRunTest, MissingExportOrNoLibraryIsNotLoaded)
{
    choose("a.txt");
    EXPECT_EQ(run("nostart").outcome, RunOutcome::NotLoaded);
    panels::TChosenWalk walk(host);
    EXPECT_EQ(RunPlugin({"gone", dir / "gone.plgn"}, walk, settings).outcome, RunOutcome::NotLoaded);
    // The panel must not stay busy when the plug-in could not even be loaded.
    EXPECT_FALSE(host.panel.Busy);
}

TEST_F(PluginRunTest, RequirementFlagsDecideWhatChoiceIsEnough)
{
    // One row per combination of plug-in, choice and cursor. refusal is compared with
    // refusalTextId and is 0 in the rows that run.
    struct Case {
        const char* plugin;
        std::vector<const char*> chosen;
        int cursor;
        RunOutcome outcome;
        int refusal;
    } cases[] = {
        {"nothing", {}, -1, RunOutcome::Ran, 0},            // flag 1: no choice needed at all
        {"plain", {}, -1, RunOutcome::Refused, 39},         // nothing chosen, no cursor entry
        {"files", {"sub"}, -1, RunOutcome::Refused, 24},    // folders only
        {"folders", {"a.txt"}, -1, RunOutcome::Refused, 23},
        {"folders", {"sub"}, -1, RunOutcome::Ran, 0},
        {"plain", {}, 1, RunOutcome::Ran, 0},               // the cursor entry stands in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugin) + " cursor " + std::to_string(c.cursor));
        // One fixture object serves all rows, so the panel and the settings are set up afresh
        // here. The choice bits and the cursor are then set explicitly, so that no row inherits
        // them from the one before.
        SetUp();
        for (int i = 0; i < host.panel.EntryCount; ++i) host.panel.entry(i).StateFlags &= ~host.panel.ChoiceBit();
        for (const char* name : c.chosen) choose(name);
        host.cursor = c.cursor;
        const RunResult r = run(c.plugin);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.refusalTextId, c.refusal);
        EXPECT_FALSE(host.panel.Busy);
    }
}

TEST_F(PluginRunTest, DecliningPluginLeavesTheCursorEntryItChoseUnchosen)
{
    host.cursor = 1;   // b.txt
    // Nothing is chosen, so the run chooses the cursor entry by itself. As the plug-in reports
    // failure, that choice is taken back and the count returns to 0.
    const RunResult r = run("declines");
    EXPECT_EQ(r.outcome, RunOutcome::Ran);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(chosenCount(), 0);
    EXPECT_EQ(status("b.txt"), kStatusFailed);   // what it reported still marks the entry
}

TEST_F(PluginRunTest, ExamplePluginMarksEveryChosenFileSuccessful)
{
    choose("a.txt");
    choose("b.txt");
    // The example is not one of the fixtures that installPlugin can find, so its folder and copy
    // are made by hand.
    fs::create_directories(dir / "p");
    const std::string path = dir / "p/ListChosen.plgn";
    fs::copy_file(VRX_EXAMPLE_PLUGIN, path);
    panels::TChosenWalk walk(host);
    // The example prints to standard output, so the capture has to begin before the run. It ends
    // before the first check, which keeps failure messages out of the captured text.
    testing::internal::CaptureStdout();
    const RunResult r = RunPlugin({"List", path}, walk, settings);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.outcome, RunOutcome::Ran);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(out, "2 chosen, 2 of them files\n/work/a.txt\n/work/b.txt\n");
    EXPECT_EQ(status("a.txt"), kStatusSuccessful);
    EXPECT_EQ(status("b.txt"), kStatusSuccessful);
}

TEST(PluginResults, RecordFromThePluginKeepsEveryFieldAndDropsANamelessRename)
{
    ::TFileResult in{};
    in.flags = VRX_RESULT_NEW_NAME | VRX_RESULT_NEW_SIZE | VRX_RESULT_NEW_TIME | VRX_STATUS_UNCHANGED;
    in.newName = "new.txt";
    in.newSizeLow = 0x10;
    in.newSizeHigh = 0x2;
    in.newTimeLow = 0xFFFFFFFF;
    in.newTimeHigh = 0x1;
    // Two types share this name: the global one is the record a plug-in fills, the one in vrx is
    // the program's own. The qualifiers keep them apart.
    vrx::TFileResult out = FromPluginResult(in);
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_EQ(out.newName, "new.txt");
    // The high half counts in units of 2^32: 0x2 and 0x10 make 0x200000010. The time below has a
    // low half of all ones, which would spoil the high half if it were widened with its sign.
    EXPECT_EQ(out.newSize, 0x200000010LL);
    EXPECT_EQ(out.newWriteTime, 0x1FFFFFFFFULL);
    // A null name cannot be renamed to, so the flag has to go while the record itself is still
    // accepted.
    in.newName = nullptr;
    EXPECT_EQ(FromPluginResult(in).flags & kResultNewName, 0u);
}

}  // namespace
}  // namespace vrx::plugins
