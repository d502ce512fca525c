#pragma once
// The settings file vrx.ini as one typed record per section, with every key's default.
// Loading and saving are pure functions over an IniFile: the windows apply the values (bounds,
// state, colours) themselves. Keys the program does not know stay in the IniFile untouched.

#include "core/IniFile.h"
#include "core/PackedValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

// Bits of MainForm/Layout: visible bars and panels.
inline constexpr std::uint32_t kLayoutMainToolbar = 0x001;
inline constexpr std::uint32_t kLayoutFunctionKeys = 0x002;
inline constexpr std::uint32_t kLayoutPanelDriveButtons = 0x004;   // on each panel
inline constexpr std::uint32_t kLayoutDriveCombo = 0x008;
inline constexpr std::uint32_t kLayoutTabstopHeader = 0x010;
inline constexpr std::uint32_t kLayoutCurrentDirectory = 0x020;
inline constexpr std::uint32_t kLayoutStatusLine = 0x040;
inline constexpr std::uint32_t kLayoutSharedDriveBar = 0x080;       // one bar above both panels
inline constexpr std::uint32_t kLayoutHideBasketStatus = 0x100;
inline constexpr std::uint32_t kLayoutFlatSendToBasket = 0x200;
inline constexpr std::uint32_t kDefaultLayout = 241;

// Bits of MainForm/GeneralCheckContainer: general options.
inline constexpr std::uint32_t kGeneralFolderSpaceOnSpace = 0x0001;
inline constexpr std::uint32_t kGeneralNoAskDeleteNonEmpty = 0x0002;
inline constexpr std::uint32_t kGeneralDeleteToTrash = 0x0004;
inline constexpr std::uint32_t kGeneralNumPlusFilesOnly = 0x0008;
inline constexpr std::uint32_t kGeneralAskOverwrite = 0x0010;
inline constexpr std::uint32_t kGeneralAskHiddenSystem = 0x0020;
inline constexpr std::uint32_t kGeneralAskReadOnly = 0x0040;
inline constexpr std::uint32_t kGeneralShowHidden = 0x0080;
inline constexpr std::uint32_t kGeneralQuickSearchAlt = 0x0100;
inline constexpr std::uint32_t kGeneralQuickSearchCtrlAlt = 0x0200;
inline constexpr std::uint32_t kGeneralQuickSearchLetter = 0x0400;   // a plain letter in a panel
inline constexpr std::uint32_t kGeneralSaveOnExit = 0x0800;
inline constexpr std::uint32_t kGeneralRestoreRenamer = 0x1000;     // only while kGeneralSaveOnExit
inline constexpr std::uint32_t kGeneralChooseFoundFiles = 0x2000;
inline constexpr std::uint32_t kGeneralChooseWhenSending = 0x4000;
inline constexpr std::uint32_t kGeneralMarkUpperCaseNames = 0x8000;
inline constexpr std::uint32_t kDefaultGeneralCheckContainer = 32381;

// Modes of CurrentMode.
inline constexpr int kModeBrowser = 1;
inline constexpr int kModeFinder = 2;
inline constexpr int kModeRenamer = 3;
inline constexpr int kModeReplacer = 4;
inline constexpr int kModeBatchReplacer = 5;
inline constexpr int kModeCount = 5;

// Window states of Status.
inline constexpr int kStatusOther = 0;
inline constexpr int kStatusNormal = 1;
inline constexpr int kStatusMinimised = 2;
inline constexpr int kStatusMaximised = 3;

struct ScreenSize {
    int width = 1024;
    int height = 768;
};

struct MainFormSettings {
    int Top = 0, Left = 0, Width = 700, Height = 550;   // centred on the screen by default
    int ToolsInRightSide = 1;
    int CurrentMode = kModeBrowser;                     // 1..kModeCount
    int Status = kStatusOther;
    std::uint32_t Layout = kDefaultLayout;
    std::string Viewer = "xdg-open";
    std::string Editor = "xdg-open";
    bool MustSwapPanels = false;                        // written for others; never acted on
    int VerticalSplitter = 5000;                        // ten-thousandths of the host width
    std::uint32_t GeneralCheckContainer = kDefaultGeneralCheckContainer;
    int ShowTips = 1;                                   // 0 none, n: start with tip n
    int AutoRefreshLimit = 20000;                       // panels re-read outside changes up to this many entries; 0 never
    THistory MASK_SELECTION;
    THistory BROWSER_FILTRES;
    std::array<int, 5> MainColor{};                     // colour-table indexes, slots 1..5
};

struct BrowserFontSettings {
    std::string FilesFontName = "Tahoma";
    int FilesFontSize = 8;
    int FilesFontStyle = 1;   // bit 0 bold, 1 italic, 2 underline, 3 strike-out
};

struct FavoritesSettings {
    std::vector<std::string> F_NAMES;         // display names
    std::vector<std::string> F_DIRECTORIES;   // paths, same order
};

// Sections BROWSER_LEFT and BROWSER_RIGHT.
struct PanelSettings {
    std::int64_t KindOfSort = 0;
    std::string Directory;               // empty: the default drive
    int BrowserMode = 2;
    int OldBrowserMode = 2;
    int BasketMode = 2;
    std::uint64_t ColumnsWidth = 0;      // packed widths, stored as a decimal string; 0 = defaults
    std::string MaskFiles = "*.*";
};

struct FinderSettings {
    THistory MASK_FINDER;
    THistory FIND_TEXT;
    std::vector<std::string> SEARCH_PATHS;
    int RECURSE_SUBDIRECTORIES = 1;
};

struct RenamerSettings {
    THistory MASK_NAME, MASK_EXT, SEARCH_FOR, REPLACE_TO;
    std::string MASK_NAME_VALUE, MASK_EXT_VALUE, SEARCH_FOR_VALUE, REPLACE_TO_VALUE;
    int RnStartAt = 0, RnStepBy = 0, RnStatus = 0;
};

// The Batch Replacer's own keys; its section also holds its parameter set (TUserParameters).
struct BatchReplacerSettings {
    THistory LIST_FIND_STR;
    THistory LIST_REPLACE_STR;
    std::string InitialDir;
};

// Section CodePages: the encodings of files that carry no mark of their own. Names are
// iconv's; an empty DOS page follows the locale (os::defaultOemCodePage).
struct CodePageSettings {
    std::string AnsiCodePage = "WINDOWS-1252";
    std::string OemCodePage;
    bool DetectUtf16WithoutMark = false;
};

// What LoadMainSettings reads and SaveMainSettings writes.
struct MainSettings {
    MainFormSettings mainForm;
    BrowserFontSettings browser;
    FavoritesSettings favorites;
    CodePageSettings codePages;
};

inline constexpr const char* kSectionMainForm = "MainForm";
inline constexpr const char* kSectionBrowser = "Browser";
inline constexpr const char* kSectionFavorites = "Favorites";
inline constexpr const char* kSectionLeftPanel = "BROWSER_LEFT";
inline constexpr const char* kSectionRightPanel = "BROWSER_RIGHT";
inline constexpr const char* kSectionFinder = "Finder";
inline constexpr const char* kSectionRenamer = "Renamer";
inline constexpr const char* kSectionReplacer = "Replacer";
inline constexpr const char* kSectionBatchReplacer = "Batch Replacer";
inline constexpr const char* kSectionCodePages = "CodePages";

// Sections MainForm, Browser and Favorites; missing keys take their defaults (the bounds
// centred on screen). CurrentMode outside 1..kModeCount reads as 1; the font style keeps its
// four low bits.
MainSettings LoadMainSettings(const IniFile& ini, ScreenSize screen);
BrowserFontSettings LoadBrowserFont(const IniFile& ini);
// Writes MainForm (the bounds only when Status is normal, so a minimised or maximised window
// keeps the last normal bounds), Browser, then the histories and colours, then Favorites.
// The tools and panels write their own sections first (SaveMainSettings of the main window).
void SaveMainSettings(IniFile& ini, const MainSettings& settings);

CodePageSettings LoadCodePageSettings(const IniFile& ini);

// How far one regular-expression match may reach, in bytes: [Replacer] RegexMatchReach, for the
// Replacer and the Finder alike; 1 MiB when missing or outside 1 KiB to 1 GiB.
inline constexpr std::int64_t kDefaultRegexMatchReach = 1 << 20;
std::int64_t LoadRegexMatchReach(const IniFile& ini);
void SaveCodePageSettings(IniFile& ini, const CodePageSettings& codePages);

PanelSettings LoadPanelSettings(const IniFile& ini, std::string_view section);
// Directory is written only when the panel is not showing the Basket.
void SavePanelSettings(IniFile& ini, std::string_view section, const PanelSettings& panel, bool writeDirectory);

FinderSettings LoadFinderSettings(const IniFile& ini);
void SaveFinderSettings(IniFile& ini, const FinderSettings& finder);
RenamerSettings LoadRenamerSettings(const IniFile& ini);
void SaveRenamerSettings(IniFile& ini, const RenamerSettings& renamer);
BatchReplacerSettings LoadBatchReplacerSettings(const IniFile& ini);
void SaveBatchReplacerSettings(IniFile& ini, const BatchReplacerSettings& batch);

}  // namespace vrx
