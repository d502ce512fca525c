/*
 * Moves settings between an IniFile and plain records, with one load and one save function for
 * most groups of keys. Loading fills each missing key with a default and replaces some unusable
 * values, so callers get a complete record even from an empty file. Numbers pass through readInt
 * or readBits where the field is narrower than the 64-bit value the file gives; histories and
 * lists go through the packed hex form. The key names are spelled out on both sides and must
 * agree, or a saved value would not be found at the next load.
 */
#include "core/Settings.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace vrx {

namespace {

// Reads in 64 bits and checks the range before narrowing: 3000000000 does not fit an int and gives
// the fallback, not a wrapped negative number.
int readInt(const IniFile& ini, std::string_view section, std::string_view key, int fallback)
{
    const std::int64_t v = ini.readInteger(section, key, fallback);
    return v < INT_MIN || v > INT_MAX ? fallback : static_cast<int>(v);
}

// Bit sets are written as signed 32-bit integers; either reading of the bits is accepted.
std::uint32_t readBits(const IniFile& ini, std::string_view section, std::string_view key, std::uint32_t fallback)
{
    // Both -1 and 4294967295 are accepted and give the same 32 set bits.
    const std::int64_t v = ini.readInteger(section, key, fallback);
    return v < INT_MIN || v > UINT_MAX ? fallback : static_cast<std::uint32_t>(v);
}

// Slots count from 0 in the array but from 1 in the file, so slot 0 is "MainColor1".
std::string mainColorKey(size_t slot) { return "MainColor" + std::to_string(slot + 1); }

}  // namespace

MainSettings LoadMainSettings(const IniFile& ini, ScreenSize screen)
{
    MainSettings out;
    MainFormSettings& m = out.mainForm;
    const char* s = kSectionMainForm;
    // The default window shrinks to fit a small screen. On 1024 x 768 it is 700 x 550 at Left 162
    // and Top 109; on 640 x 480 it fills the screen from 0, 0. Stored bounds are not compared with
    // the screen here.
    const int width = std::min(screen.width, 700);
    const int height = std::min(screen.height, 550);
    m.Top = readInt(ini, s, "Top", (screen.height - height) / 2);
    m.Left = readInt(ini, s, "Left", (screen.width - width) / 2);
    m.Width = readInt(ini, s, "Width", width);
    m.Height = readInt(ini, s, "Height", height);
    m.ToolsInRightSide = readInt(ini, s, "ToolsInRightSide", 1);
    m.CurrentMode = readInt(ini, s, "CurrentMode", kModeBrowser);
    // readInt rejects only what does not fit an int, so a mode such as 9 gets this far and has to
    // be caught here.
    if (m.CurrentMode < 1 || m.CurrentMode > kModeCount) m.CurrentMode = kModeBrowser;
    m.Status = readInt(ini, s, "Status", kStatusOther);
    // The default 241 is 0xF1: main toolbar, tabstop header, current directory, status line and
    // shared drive bar.
    m.Layout = readBits(ini, s, "Layout", kDefaultLayout);
    m.Viewer = ini.readString(s, "Viewer", "xdg-open");
    m.AutoRefreshLimit = readInt(ini, s, "AutoRefreshLimit", 20000);
    m.Editor = ini.readString(s, "Editor", "xdg-open");
    m.MustSwapPanels = ini.readBool(s, "MustSwapPanels", false);
    m.VerticalSplitter = readInt(ini, s, "VerticalSplitter", 5000);
    // The default 32381 is 0x7E7D. Of the sixteen options it leaves four off: deleting non-empty
    // folders without asking, showing hidden files, quick search with Alt, and marking upper-case
    // names.
    m.GeneralCheckContainer = readBits(ini, s, "GeneralCheckContainer", kDefaultGeneralCheckContainer);
    m.ShowTips = readInt(ini, s, "ShowTips", 1);
    m.MASK_SELECTION = ReadHistory(ini, s, "MASK_SELECTION");
    m.BROWSER_FILTRES = ReadHistory(ini, s, "BROWSER_FILTRES");
    for (size_t slot = 0; slot < m.MainColor.size(); ++slot) m.MainColor[slot] = readInt(ini, s, mainColorKey(slot), 0);

    out.browser = LoadBrowserFont(ini);
    out.favorites.F_NAMES = ReadStringList(ini, kSectionFavorites, "F_NAMES");
    out.favorites.F_DIRECTORIES = ReadStringList(ini, kSectionFavorites, "F_DIRECTORIES");
    out.codePages = LoadCodePageSettings(ini);
    return out;
}

BrowserFontSettings LoadBrowserFont(const IniFile& ini)
{
    BrowserFontSettings b;
    b.FilesFontName = ini.readString(kSectionBrowser, "FilesFontName", "Tahoma");
    b.FilesFontSize = readInt(ini, kSectionBrowser, "FilesFontSize", 8);
    // Drops bits that have no style: a stored 17 (0x11) reads as 1, bold.
    b.FilesFontStyle = readInt(ini, kSectionBrowser, "FilesFontStyle", 1) & 0x0F;
    return b;
}

void SaveMainSettings(IniFile& ini, const MainSettings& settings)
{
    const MainFormSettings& m = settings.mainForm;
    const char* s = kSectionMainForm;
    // A record loaded from an empty file has Status kStatusOther, so its bounds are not written
    // until the caller sets the state to normal.
    if (m.Status == kStatusNormal) {
        ini.writeInteger(s, "Top", m.Top);
        ini.writeInteger(s, "Left", m.Left);
        ini.writeInteger(s, "Width", m.Width);
        ini.writeInteger(s, "Height", m.Height);
    }
    ini.writeInteger(s, "ToolsInRightSide", m.ToolsInRightSide);
    ini.writeInteger(s, "CurrentMode", m.CurrentMode);
    ini.writeInteger(s, "Status", m.Status);
    // The cast makes a set top bit a negative number: 0x80000000 is written as -2147483648, which
    // readBits turns back into the same bits.
    ini.writeInteger(s, "Layout", static_cast<std::int32_t>(m.Layout));
    ini.writeString(s, "Viewer", m.Viewer);
    ini.writeInteger(s, "AutoRefreshLimit", m.AutoRefreshLimit);
    ini.writeString(s, "Editor", m.Editor);
    ini.writeBool(s, "MustSwapPanels", m.MustSwapPanels);
    ini.writeInteger(s, "VerticalSplitter", m.VerticalSplitter);
    ini.writeInteger(s, "GeneralCheckContainer", static_cast<std::int32_t>(m.GeneralCheckContainer));
    ini.writeInteger(s, "ShowTips", m.ShowTips);

    const BrowserFontSettings& b = settings.browser;
    ini.writeString(kSectionBrowser, "FilesFontName", b.FilesFontName);
    ini.writeInteger(kSectionBrowser, "FilesFontSize", b.FilesFontSize);
    ini.writeInteger(kSectionBrowser, "FilesFontStyle", b.FilesFontStyle & 0x0F);

    WriteHistory(ini, s, "MASK_SELECTION", m.MASK_SELECTION);
    WriteHistory(ini, s, "BROWSER_FILTRES", m.BROWSER_FILTRES);
    for (size_t slot = 0; slot < m.MainColor.size(); ++slot) ini.writeInteger(s, mainColorKey(slot), m.MainColor[slot]);

    // Names and directories pair up by index across two separate keys. Neither saving nor loading
    // compares their lengths, so code that changes one list must change the other as well.
    WriteStringList(ini, kSectionFavorites, "F_NAMES", settings.favorites.F_NAMES);
    WriteStringList(ini, kSectionFavorites, "F_DIRECTORIES", settings.favorites.F_DIRECTORIES);
    SaveCodePageSettings(ini, settings.codePages);
}

std::int64_t LoadRegexMatchReach(const IniFile& ini)
{
    const std::int64_t reach = ini.readInteger(kSectionReplacer, "RegexMatchReach", kDefaultRegexMatchReach);
    // Both limits are included. A value outside them is replaced, not clamped: 512 gives 1048576,
    // not 1024.
    return reach >= (1 << 10) && reach <= (std::int64_t{1} << 30) ? reach : kDefaultRegexMatchReach;
}

CodePageSettings LoadCodePageSettings(const IniFile& ini)
{
    CodePageSettings c;
    const char* s = kSectionCodePages;
    // A name this iconv cannot convert (a file from another machine) keeps the default, so a
    // search never silently runs in no code page at all.
    const std::string ansi = ini.readString(s, "AnsiCodePage", c.AnsiCodePage);
    if (os::codePageIsUsable(ansi)) c.AnsiCodePage = ansi;
    // A missing key leaves the field empty whatever the check says about an empty name, and so
    // does a page that fails it.
    const std::string oem = ini.readString(s, "OemCodePage", "");
    if (os::codePageIsUsable(oem)) c.OemCodePage = oem;
    c.DetectUtf16WithoutMark = ini.readBool(s, "DetectUtf16WithoutMark", false);
    return c;
}

// Writes the names held in the record, so a page refused on loading is replaced in the file by the
// default at the next save.
void SaveCodePageSettings(IniFile& ini, const CodePageSettings& codePages)
{
    const char* s = kSectionCodePages;
    ini.writeString(s, "AnsiCodePage", codePages.AnsiCodePage);
    ini.writeString(s, "OemCodePage", codePages.OemCodePage);
    ini.writeBool(s, "DetectUtf16WithoutMark", codePages.DetectUtf16WithoutMark);
}

// The section name is a parameter because both panels store the same keys, each in its own
// section.
PanelSettings LoadPanelSettings(const IniFile& ini, std::string_view section)
{
    PanelSettings p;
    // Read without readInt because the field itself has 64 bits.
    p.KindOfSort = ini.readInteger(section, "KindOfSort", 0);
    p.Directory = ini.readString(section, "Directory");
    p.BrowserMode = readInt(ini, section, "BrowserMode", 2);
    p.OldBrowserMode = readInt(ini, section, "OldBrowserMode", 2);
    p.BasketMode = readInt(ini, section, "BasketMode", 2);
    const std::string widths = ini.readString(section, "ColumnsWidth", "0");
    std::uint64_t packed = 0;
    // Parsed from text because the unsigned 64-bit value can exceed what the signed readInteger
    // returns. Text with trailing characters, such as "12x", or a number too large for 64 bits
    // counts as 0.
    const auto [end, error] = std::from_chars(widths.data(), widths.data() + widths.size(), packed);
    p.ColumnsWidth = error == std::errc() && end == widths.data() + widths.size() ? packed : 0;
    p.MaskFiles = ini.readString(section, "MaskFiles", "*.*");
    return p;
}

void SavePanelSettings(IniFile& ini, std::string_view section, const PanelSettings& panel, bool writeDirectory)
{
    ini.writeInteger(section, "KindOfSort", panel.KindOfSort);
    // When this is skipped, the directory from an earlier save stays in the IniFile and is what
    // the next load returns.
    if (writeDirectory) ini.writeString(section, "Directory", panel.Directory);
    ini.writeInteger(section, "BrowserMode", panel.BrowserMode);
    ini.writeInteger(section, "OldBrowserMode", panel.OldBrowserMode);
    ini.writeInteger(section, "BasketMode", panel.BasketMode);
    ini.writeString(section, "ColumnsWidth", std::to_string(panel.ColumnsWidth));
    ini.writeString(section, "MaskFiles", panel.MaskFiles);
}

// A missing history key gives no lines, and so an empty history at position 0.
FinderSettings LoadFinderSettings(const IniFile& ini)
{
    FinderSettings f;
    f.MASK_FINDER = ReadHistory(ini, kSectionFinder, "MASK_FINDER");
    f.FIND_TEXT = ReadHistory(ini, kSectionFinder, "FIND_TEXT");
    f.SEARCH_PATHS = ReadStringList(ini, kSectionFinder, "SEARCH_PATHS");
    f.RECURSE_SUBDIRECTORIES = readInt(ini, kSectionFinder, "RECURSE_SUBDIRECTORIES", 1);
    return f;
}

void SaveFinderSettings(IniFile& ini, const FinderSettings& f)
{
    WriteHistory(ini, kSectionFinder, "MASK_FINDER", f.MASK_FINDER);
    WriteHistory(ini, kSectionFinder, "FIND_TEXT", f.FIND_TEXT);
    WriteStringList(ini, kSectionFinder, "SEARCH_PATHS", f.SEARCH_PATHS);
    ini.writeInteger(kSectionFinder, "RECURSE_SUBDIRECTORIES", f.RECURSE_SUBDIRECTORIES);
}

// Each of the four fields has two keys: its history, and under the name ending in _VALUE a
// separate single text. Neither is derived from the other, so loading does not check that the text
// occurs in the history.
RenamerSettings LoadRenamerSettings(const IniFile& ini)
{
    const char* s = kSectionRenamer;
    RenamerSettings r;
    r.MASK_NAME = ReadHistory(ini, s, "MASK_NAME");
    r.MASK_EXT = ReadHistory(ini, s, "MASK_EXT");
    r.SEARCH_FOR = ReadHistory(ini, s, "SEARCH_FOR");
    r.REPLACE_TO = ReadHistory(ini, s, "REPLACE_TO");
    r.MASK_NAME_VALUE = ini.readString(s, "MASK_NAME_VALUE");
    r.MASK_EXT_VALUE = ini.readString(s, "MASK_EXT_VALUE");
    r.SEARCH_FOR_VALUE = ini.readString(s, "SEARCH_FOR_VALUE");
    r.REPLACE_TO_VALUE = ini.readString(s, "REPLACE_TO_VALUE");
    r.RnStartAt = readInt(ini, s, "RnStartAt", 0);
    r.RnStepBy = readInt(ini, s, "RnStepBy", 0);
    r.RnStatus = readInt(ini, s, "RnStatus", 0);
    return r;
}

// Writes the same eleven keys that LoadRenamerSettings reads; a new field has to be added to both
// functions.
void SaveRenamerSettings(IniFile& ini, const RenamerSettings& r)
{
    const char* s = kSectionRenamer;
    WriteHistory(ini, s, "MASK_NAME", r.MASK_NAME);
    WriteHistory(ini, s, "MASK_EXT", r.MASK_EXT);
    WriteHistory(ini, s, "SEARCH_FOR", r.SEARCH_FOR);
    WriteHistory(ini, s, "REPLACE_TO", r.REPLACE_TO);
    ini.writeString(s, "MASK_NAME_VALUE", r.MASK_NAME_VALUE);
    ini.writeString(s, "MASK_EXT_VALUE", r.MASK_EXT_VALUE);
    ini.writeString(s, "SEARCH_FOR_VALUE", r.SEARCH_FOR_VALUE);
    ini.writeString(s, "REPLACE_TO_VALUE", r.REPLACE_TO_VALUE);
    ini.writeInteger(s, "RnStartAt", r.RnStartAt);
    ini.writeInteger(s, "RnStepBy", r.RnStepBy);
    ini.writeInteger(s, "RnStatus", r.RnStatus);
}

BatchReplacerSettings LoadBatchReplacerSettings(const IniFile& ini)
{
    BatchReplacerSettings b;
    b.LIST_FIND_STR = ReadHistory(ini, kSectionBatchReplacer, "LIST_FIND_STR");
    b.LIST_REPLACE_STR = ReadHistory(ini, kSectionBatchReplacer, "LIST_REPLACE_STR");
    b.InitialDir = ini.readString(kSectionBatchReplacer, "InitialDir");
    return b;
}

// Sets its three keys one at a time and does not clear the section first, because the section also
// holds the tool's parameter set.
void SaveBatchReplacerSettings(IniFile& ini, const BatchReplacerSettings& b)
{
    WriteHistory(ini, kSectionBatchReplacer, "LIST_FIND_STR", b.LIST_FIND_STR);
    WriteHistory(ini, kSectionBatchReplacer, "LIST_REPLACE_STR", b.LIST_REPLACE_STR);
    ini.writeString(kSectionBatchReplacer, "InitialDir", b.InitialDir);
}

}  // namespace vrx
