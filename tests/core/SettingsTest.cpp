/*
 * Checks how settings travel between structs and ini text, and how the path of the settings file
 * is chosen. Most tests fill a struct, save it into an IniFile, load it back and compare, while an
 * empty IniFile shows the defaults. Lists and histories pass through a hex packing that is tested
 * first, because the struct round trips rely on it. The location tests work in a temporary folder
 * and use injected system errors to reach the fallback paths. The last test covers a separate
 * registry file that holds the language name.
 */
#include "core/ColourTable.h"
#include "core/PackedValues.h"
#include "core/Settings.h"
#include "core/SettingsLocation.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx {
namespace {

// The packing turns bytes into upper-case hex and reads either case back. An empty line still
// costs its own line end, which is how a list with one empty string differs from an empty list.
TEST(PackedValues, StringListIsHexOfLinesEachEndedByCrLf)
{
    // 61 62 is "ab", the first 0D0A ends it, and the second 0D0A alone is the empty string.
    EXPECT_EQ(EncodeStringList({"ab", ""}), "61620D0A0D0A");
    EXPECT_EQ(EncodeStringList({}), "");
    EXPECT_EQ(DecodeStringList("61620D0A0D0A"), (std::vector<std::string>{"ab", ""}));
    EXPECT_EQ(DecodeStringList("6162"), std::vector<std::string>{"ab"});   // no end needed
    // A lone 0A and a lone 0D each end a line too, so 61 0A 62 0D 63 gives three entries.
    EXPECT_EQ(DecodeStringList("610A620D63"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(DecodeStringList("c3a9"), std::vector<std::string>{"é"});
    // An odd digit count or a character that is no hex digit spoils the whole value. Even "zz00",
    // whose tail would decode, gives an empty list and not a partial one.
    for (const char* bad : {"616", "6G", "zz00"}) EXPECT_TRUE(DecodeStringList(bad).empty()) << bad;

    // Blanks, '=', ';' and non-ASCII bytes could clash with ini syntax if stored raw; as hex they
    // come back unchanged.
    const std::vector<std::string> lines = {"/home/me/My Files", "x=y;z", "ünï"};
    EXPECT_EQ(DecodeStringList(EncodeStringList(lines)), lines);
}

TEST(PackedValues, HistoryKeepsItsPositionLine)
{
    // The position counts from 1, so 4 names the entry at index 3. It is stored as one more line
    // after the entries, and reading must take it off again or it would show up as a tenth entry.
    const THistory nine{{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 4};
    IniFile ini;
    WriteHistory(ini, "MainForm", "MASK_SELECTION", nine);
    // Parsing the written text again proves that the history survives the file format and not just
    // the IniFile object in memory.
    const THistory back = ReadHistory(IniFile::parse(ini.text()), "MainForm", "MASK_SELECTION");
    EXPECT_EQ(back.entries, nine.entries);
    EXPECT_EQ(back.position, 4);
    // The newest entry (slot 4) stays what the position names.
    EXPECT_EQ(back.entries[static_cast<size_t>(back.position) - 1], "4");

    // The last line is taken as the position when it is an integer, and it leaves the entries even
    // if it is unusable. A number outside 1 to the entry count becomes 0, as with "a", "7", where
    // one entry remains and 7 names nothing.
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> entries;
        int position;
    } const cases[] = {
        {{}, {}, 0},
        {{"a", "b", "2"}, {"a", "b"}, 2},
        {{"a", "b", "x"}, {"a", "b", "x"}, 0},   // not a number: every line stays
        {{"a", "7"}, {"a"}, 0},                  // names no slot
        {{"a", "-1"}, {"a"}, 0},
        {{"0"}, {}, 0},
    };
    for (const Case& c : cases) {
        const THistory h = HistoryFromLines(c.lines);
        EXPECT_EQ(h.entries, c.entries);
        EXPECT_EQ(h.position, c.position);
    }
}

TEST(MainSettings, MissingKeysGiveTheDefaults)
{
    // The window's default place depends on the screen: it is centred, so 1920 by 1080 gives Left
    // 610 and Top 265 for a window of 700 by 550.
    const MainSettings s = LoadMainSettings(IniFile(), ScreenSize{1920, 1080});
    const MainFormSettings& m = s.mainForm;
    EXPECT_EQ(m.Width, 700);
    EXPECT_EQ(m.Height, 550);
    EXPECT_EQ(m.Left, (1920 - 700) / 2);
    EXPECT_EQ(m.Top, (1080 - 550) / 2);
    EXPECT_EQ(m.ToolsInRightSide, 1);
    EXPECT_EQ(m.CurrentMode, kModeBrowser);
    EXPECT_EQ(m.Status, 0);
    EXPECT_EQ(m.Layout, 241u);
    // Both the number and the named flags are checked, so changing the value of one of these flags
    // fails here instead of silently giving stored layouts a new meaning.
    EXPECT_EQ(m.Layout, kLayoutMainToolbar | kLayoutTabstopHeader | kLayoutCurrentDirectory | kLayoutStatusLine |
                            kLayoutSharedDriveBar);
    EXPECT_EQ(m.GeneralCheckContainer, 32381u);
    EXPECT_TRUE(m.GeneralCheckContainer & kGeneralSaveOnExit);
    EXPECT_FALSE(m.GeneralCheckContainer & kGeneralShowHidden);
    EXPECT_EQ(m.Viewer, "xdg-open");
    EXPECT_EQ(m.Editor, "xdg-open");
    EXPECT_EQ(m.VerticalSplitter, 5000);
    EXPECT_EQ(m.ShowTips, 1);
    EXPECT_EQ(m.MainColor, (std::array<int, 5>{}));
    EXPECT_EQ(s.browser.FilesFontName, "Tahoma");
    EXPECT_EQ(s.browser.FilesFontSize, 8);
    EXPECT_EQ(s.browser.FilesFontStyle, 1);
    EXPECT_TRUE(s.favorites.F_NAMES.empty());

    // The default size is cut to a smaller screen before centring. With 640 by 480 the window
    // fills the screen and (640 - 640) / 2 puts it at 0; centring the uncut width of 700 would
    // give a negative Left.
    const MainSettings small = LoadMainSettings(IniFile(), ScreenSize{640, 480});
    EXPECT_EQ(small.mainForm.Width, 640);
    EXPECT_EQ(small.mainForm.Height, 480);
    EXPECT_EQ(small.mainForm.Left, 0);
    EXPECT_EQ(small.mainForm.Top, 0);
}

TEST(MainSettings, ClampsTheModeAndDropsHighFontBits)
{
    // A mode outside the range goes back to 1 and not to the nearest limit: 9 gives 1, not 5. The
    // values are written as strings so that text which is no number can be tried as well.
    for (const auto& [text, mode] : std::vector<std::pair<const char*, int>>{
             {"9", 1}, {"0", 1}, {"-3", 1}, {"5", 5}, {"3", 3}, {"junk", 1}}) {
        IniFile ini;
        ini.writeString("MainForm", "CurrentMode", text);
        EXPECT_EQ(LoadMainSettings(ini, {}).mainForm.CurrentMode, mode) << text;
    }
    IniFile ini;
    // 0x35 is 0x30 + 0x05. The load masks off the high part and keeps the low style bits, so a
    // stored value with extra bits still gives a usable style.
    ini.writeInteger("Browser", "FilesFontStyle", 0x35);
    EXPECT_EQ(LoadBrowserFont(ini).FilesFontStyle, 0x05);
}

TEST(MainSettings, RoundTripThroughTheFile)
{
    // The values differ from the defaults checked above, so a field forgotten by the save or by
    // the load comes back as its default and fails.
    MainSettings s;
    MainFormSettings& m = s.mainForm;
    m.Top = 10; m.Left = 20; m.Width = 800; m.Height = 600;
    // The normal status matters here: with a minimised or maximised one the bounds set above would
    // not be written.
    m.ToolsInRightSide = 0; m.CurrentMode = 4; m.Status = kStatusNormal;
    m.Layout = 0x3FF; m.Viewer = "/usr/bin/less"; m.Editor = "vim";
    m.MustSwapPanels = true; m.VerticalSplitter = 3333; m.GeneralCheckContainer = 0xFFFF; m.ShowTips = 7;
    m.MASK_SELECTION = {{"*.txt", "*.md"}, 2};
    m.BROWSER_FILTRES = {{"*.*"}, 1};
    m.MainColor = {1, 2, 3, 4, 11};
    s.browser = {"DejaVu Sans", 10, 3};
    s.favorites = {{"Home", "Temp"}, {"/home/me", "/tmp"}};

    IniFile ini;
    SaveMainSettings(ini, s);
    const MainSettings back = LoadMainSettings(IniFile::parse(ini.text()), {});
    EXPECT_EQ(back.mainForm.Top, 10);
    EXPECT_EQ(back.mainForm.Left, 20);
    EXPECT_EQ(back.mainForm.Width, 800);
    EXPECT_EQ(back.mainForm.Height, 600);
    EXPECT_EQ(back.mainForm.ToolsInRightSide, 0);
    EXPECT_EQ(back.mainForm.CurrentMode, 4);
    // The literal pins the number behind kStatusNormal, since that number is what a settings file
    // holds.
    EXPECT_EQ(back.mainForm.Status, 1);
    EXPECT_EQ(back.mainForm.Layout, 0x3FFu);
    EXPECT_EQ(back.mainForm.Viewer, "/usr/bin/less");
    EXPECT_EQ(back.mainForm.Editor, "vim");
    EXPECT_TRUE(back.mainForm.MustSwapPanels);
    EXPECT_EQ(back.mainForm.VerticalSplitter, 3333);
    EXPECT_EQ(back.mainForm.GeneralCheckContainer, 0xFFFFu);
    EXPECT_EQ(back.mainForm.ShowTips, 7);
    EXPECT_EQ(back.mainForm.MASK_SELECTION.entries, m.MASK_SELECTION.entries);
    EXPECT_EQ(back.mainForm.MASK_SELECTION.position, 2);
    EXPECT_EQ(back.mainForm.BROWSER_FILTRES.entries, m.BROWSER_FILTRES.entries);
    EXPECT_EQ(back.mainForm.MainColor, m.MainColor);
    EXPECT_EQ(back.browser.FilesFontName, "DejaVu Sans");
    EXPECT_EQ(back.browser.FilesFontSize, 10);
    EXPECT_EQ(back.browser.FilesFontStyle, 3);
    EXPECT_EQ(back.favorites.F_NAMES, s.favorites.F_NAMES);
    EXPECT_EQ(back.favorites.F_DIRECTORIES, s.favorites.F_DIRECTORIES);
    EXPECT_EQ(ini.readString("MainForm", "MustSwapPanels"), "1");
}

TEST(MainSettings, AMinimisedOrMaximisedWindowKeepsItsLastNormalBounds)
{
    // The ini starts with bounds from an earlier normal session. Saving in either state must leave
    // those four keys alone, because the current bounds describe the minimised or maximised window
    // and would spoil the next restore.
    for (const int status : {kStatusMinimised, kStatusMaximised}) {
        IniFile ini = IniFile::parse("[MainForm]\nTop=1\nLeft=2\nWidth=300\nHeight=400\n");
        MainSettings s;
        s.mainForm.Status = status;
        // 9999 stands out from the stored 1, 2, 300 and 400, so a bound written by mistake is seen
        // at once.
        s.mainForm.Top = s.mainForm.Left = s.mainForm.Width = s.mainForm.Height = 9999;
        SaveMainSettings(ini, s);
        const MainFormSettings back = LoadMainSettings(ini, {}).mainForm;
        EXPECT_EQ(back.Status, status);
        EXPECT_EQ(back.Top, 1);
        EXPECT_EQ(back.Left, 2);
        EXPECT_EQ(back.Width, 300);
        EXPECT_EQ(back.Height, 400);
    }
}

TEST(PanelAndToolSettings, RoundTripWithDefaults)
{
    // The section name picks the panel, so one pair of functions serves both sides and their keys
    // do not mix.
    const PanelSettings defaults = LoadPanelSettings(IniFile(), kSectionLeftPanel);
    EXPECT_EQ(defaults.KindOfSort, 0);
    EXPECT_EQ(defaults.Directory, "");
    EXPECT_EQ(defaults.BrowserMode, 2);
    EXPECT_EQ(defaults.OldBrowserMode, 2);
    EXPECT_EQ(defaults.BasketMode, 2);
    EXPECT_EQ(defaults.ColumnsWidth, 0u);
    EXPECT_EQ(defaults.MaskFiles, "*.*");

    IniFile ini = IniFile::parse("[BROWSER_RIGHT]\nDirectory=/kept\n");
    PanelSettings p;
    p.KindOfSort = 0x2008; p.Directory = "/new"; p.BrowserMode = 1; p.OldBrowserMode = 3; p.BasketMode = 0;
    // This is the largest unsigned 64-bit number. It would not fit a signed 64-bit integer, so
    // ColumnsWidth has to be read and written as unsigned.
    p.ColumnsWidth = 18446744073709551615ULL; p.MaskFiles = "*.txt;*.md";
    // The last argument says whether Directory is written. With false the right panel keeps
    // "/kept" from the file although the struct says "/new".
    SavePanelSettings(ini, kSectionLeftPanel, p, true);
    SavePanelSettings(ini, kSectionRightPanel, p, false);   // showing the Basket
    const PanelSettings left = LoadPanelSettings(ini, kSectionLeftPanel);
    EXPECT_EQ(left.KindOfSort, 0x2008);
    EXPECT_EQ(left.Directory, "/new");
    EXPECT_EQ(left.OldBrowserMode, 3);
    EXPECT_EQ(left.ColumnsWidth, 18446744073709551615ULL);
    EXPECT_EQ(left.MaskFiles, "*.txt;*.md");
    EXPECT_EQ(LoadPanelSettings(ini, kSectionRightPanel).Directory, "/kept");

    EXPECT_EQ(LoadFinderSettings(IniFile()).RECURSE_SUBDIRECTORIES, 1);
    FinderSettings f;
    f.MASK_FINDER = {{"*.cpp"}, 1};
    f.SEARCH_PATHS = {"/src", "/usr/include"};
    f.RECURSE_SUBDIRECTORIES = 0;
    SaveFinderSettings(ini, f);
    const FinderSettings fb = LoadFinderSettings(ini);
    EXPECT_EQ(fb.MASK_FINDER.entries, f.MASK_FINDER.entries);
    EXPECT_EQ(fb.SEARCH_PATHS, f.SEARCH_PATHS);
    EXPECT_EQ(fb.RECURSE_SUBDIRECTORIES, 0);

    RenamerSettings r;
    // The blank at the end belongs to the mask, so trimming the value anywhere on the way would
    // change it.
    r.MASK_NAME_VALUE = "[N] ";
    r.RnStartAt = 5;
    r.RnStepBy = 2;
    r.REPLACE_TO = {{"a", "b"}, 2};
    SaveRenamerSettings(ini, r);
    const RenamerSettings rb = LoadRenamerSettings(ini);
    EXPECT_EQ(rb.MASK_NAME_VALUE, "[N] ");
    EXPECT_EQ(rb.RnStartAt, 5);
    EXPECT_EQ(rb.RnStepBy, 2);
    // RnStatus was not set above; this checks that its default makes the trip as 0.
    EXPECT_EQ(rb.RnStatus, 0);
    EXPECT_EQ(rb.REPLACE_TO.entries, r.REPLACE_TO.entries);

    BatchReplacerSettings b;
    b.InitialDir = "/tables";
    b.LIST_FIND_STR = {{"x"}, 1};
    SaveBatchReplacerSettings(ini, b);
    EXPECT_EQ(LoadBatchReplacerSettings(ini).InitialDir, "/tables");
    EXPECT_EQ(LoadBatchReplacerSettings(ini).LIST_FIND_STR.entries, b.LIST_FIND_STR.entries);
}

TEST(CodePageSettings, DefaultsRoundTripAndUnknownNames)
{
    const CodePageSettings defaults = LoadCodePageSettings(IniFile());
    EXPECT_EQ(defaults.AnsiCodePage, "WINDOWS-1252");
    EXPECT_EQ(defaults.OemCodePage, "");   // the locale's
    EXPECT_FALSE(defaults.DetectUtf16WithoutMark);

    IniFile ini;
    // The code pages have their own loader but are saved as part of MainSettings, so this trip
    // also proves that the main save and load include them.
    MainSettings settings = LoadMainSettings(ini, {});
    settings.codePages = {"WINDOWS-1251", "CP850", true};
    SaveMainSettings(ini, settings);
    const CodePageSettings back = LoadMainSettings(ini, {}).codePages;
    EXPECT_EQ(back.AnsiCodePage, "WINDOWS-1251");
    EXPECT_EQ(back.OemCodePage, "CP850");
    EXPECT_TRUE(back.DetectUtf16WithoutMark);

    // A page this machine's iconv does not know (a file from elsewhere) keeps the default.
    const CodePageSettings odd =
        LoadCodePageSettings(IniFile::parse("[CodePages]\nAnsiCodePage=NO-SUCH-PAGE\nOemCodePage=NOPE\n"));
    // The fallback is per key: the first name returns to its fixed default, the second to the
    // empty string.
    EXPECT_EQ(odd.AnsiCodePage, "WINDOWS-1252");
    EXPECT_EQ(odd.OemCodePage, "");
}

// A reach outside the limits is replaced by the default and not moved to the nearest limit. 1023
// is too small, 99999999999 is too large, and text counts as no value, while 4096 is taken as it
// stands.
TEST(RegexMatchReach, TakenWhenInRangeElseTheDefault)
{
    const struct {
        const char* text;
        std::int64_t reach;
    } cases[] = {
        {"", kDefaultRegexMatchReach},
        {"[Replacer]\nRegexMatchReach=4096\n", 4096},
        {"[Replacer]\nRegexMatchReach=1023\n", kDefaultRegexMatchReach},
        {"[Replacer]\nRegexMatchReach=99999999999\n", kDefaultRegexMatchReach},
        {"[Replacer]\nRegexMatchReach=lots\n", kDefaultRegexMatchReach},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadRegexMatchReach(IniFile::parse(c.text)), c.reach) << c.text;
}

TEST(ColourTable, SlotDefaultsAndTableInBothByteOrders)
{
    // Red sits in the lowest byte in BGR order and in the highest in RGB order, so the same colour
    // reads 0x0000FF here and 0xFF0000 below. Index 0 means the slot's own default, which is why
    // it gives a different colour for mark, cursor and background.
    EXPECT_EQ(MainColourBgr(kColourSlotMark, 0), 0x0000FFu);
    EXPECT_EQ(MainColourRgb(kColourSlotMark, 0), 0xFF0000u);   // red
    EXPECT_EQ(MainColourRgb(kColourSlotCursor, 0), 0x000080u);   // navy
    EXPECT_EQ(MainColourRgb(kColourSlotBackground, 0), 0xFFFFFFu);
    EXPECT_EQ(MainColourRgb(kColourSlotFont, 3), 0xFFFF00u);      // yellow
    EXPECT_EQ(MainColourRgb(kColourSlotFont, 10), 0x0000FFu);     // blue
    EXPECT_EQ(MainColourRgb(kColourSlotFont, 6), 0x008080u);      // teal
    EXPECT_EQ(MainColourRgb(kColourSlotFont, 12), 0u);
    // A negative index gives black instead of a read before the start of the table.
    EXPECT_EQ(MainColourRgb(kColourSlotFont, -1), 0u);
}

// Gives a test a program folder that exists and a config folder that does not, so it can see
// whether LocateSettingsFile created the latter.
class SettingsLocation : public ::testing::Test {
protected:
    // This member must stay first: the two paths below are built from it, and members are
    // initialised in the order of declaration.
    test::TempDir dir;
    std::string program = dir / "program";
    std::string config = dir / "config";
    void SetUp() override { std::filesystem::create_directories(program); }
};

TEST_F(SettingsLocation, APortableCopyBesideTheProgramIsUsedAsItIs)
{
    dir.write("program/vrx.ini", "[MainForm]\n");
    EXPECT_EQ(LocateSettingsFile(program, config), program + "/vrx.ini");
    // The search ends at the portable copy, before the step that would create the user's folder.
    EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(SettingsLocation, WithoutAPortableCopyTheUsersFolderIsUsedAndTheProgramFolderLeftAlone)
{
    // A build tree or a writable program folder: no file appears beside the program, so the
    // settings outlive the build folder and every build reads the same file.
    EXPECT_EQ(LocateSettingsFile(program, config), config + "/VRX/vrx.ini");
    EXPECT_TRUE(std::filesystem::is_directory(config + "/VRX"));
    EXPECT_FALSE(std::filesystem::exists(program + "/vrx.ini"));
    EXPECT_FALSE(std::filesystem::exists(config + "/VRX/vrx.ini"));   // it comes with the first save

    // The same answer when the user's folder cannot be made: nothing goes beside the program.
    std::filesystem::remove_all(config);
    // The folder made by the first call was removed above; otherwise the second call would find it
    // in place and the mkdir failure would not be put to the test.
    test::FaultInjector faults;
    faults.failMkdir(EACCES);
    EXPECT_EQ(LocateSettingsFile(program, config), config + "/VRX/vrx.ini");
    EXPECT_FALSE(std::filesystem::exists(program + "/vrx.ini"));
}

TEST_F(SettingsLocation, AReadOnlyPortableCopyGivesWayToTheUsersCopy)
{
    dir.write("program/vrx.ini", "[MainForm]\nCurrentMode=3\n");
    for (const int error : {EACCES, EPERM, EROFS}) {
        // Starting each round without the folder makes the check below prove that this round's
        // call created it, not an earlier one.
        std::filesystem::remove_all(config);
        test::FaultInjector faults;
        // The failure is limited to the portable copy, which exists but cannot be opened.
        faults.openFilter("program/vrx.ini");
        faults.failOpen(error);
        EXPECT_EQ(LocateSettingsFile(program, config), config + "/VRX/vrx.ini") << error;
        EXPECT_TRUE(std::filesystem::is_directory(config + "/VRX"));
    }
}

TEST_F(SettingsLocation, OtherErrorsKeepTheProgramFolderPath)
{
    std::filesystem::create_directories(program + "/vrx.ini");   // a folder in the way
    EXPECT_EQ(LocateSettingsFile(program, config), program + "/vrx.ini");
    // The folder has to go before a file of the same name can be written for the second half.
    std::filesystem::remove(program + "/vrx.ini");

    // A read-only portable copy and no user's folder to be had: the portable path stays.
    dir.write("program/vrx.ini", "");
    test::FaultInjector faults;
    faults.openFilter("program/vrx.ini");
    faults.failOpen(EACCES);
    // With both places failing, the existing portable file wins. Without a portable copy the same
    // mkdir failure yields the user's path, as tested above.
    faults.failMkdir(EACCES);
    EXPECT_EQ(LocateSettingsFile(program, config), program + "/vrx.ini");
}

TEST(Registry, LanguageIdRoundTripKeepsOtherValues)
{
    test::TempDir dir;
    // Neither folder on this path exists yet. Reading must treat that as an empty value, and the
    // first write must create the folders.
    const std::string path = dir / "config/vornix/registry.ini";
    EXPECT_EQ(ReadLanguageId(path), "");
    ASSERT_TRUE(WriteRegistryString(path, "Utilities", "tool.plgn", "Tool title"));
    ASSERT_TRUE(WriteLanguageId(path, "Deutsch.lng"));
    EXPECT_EQ(ReadLanguageId(path), "Deutsch.lng");
    EXPECT_EQ(ReadRegistryString(path, "Utilities", "tool.plgn"), "Tool title");
    // Writing an empty name is how the choice is cleared; it then reads the same as a value that
    // was never written.
    ASSERT_TRUE(WriteLanguageId(path, ""));
    EXPECT_EQ(ReadLanguageId(path), "");
}

}  // namespace
}  // namespace vrx
