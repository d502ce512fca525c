/*
 * Builds and runs the main window: two file panels around a splitter, a side host for the tools,
 * the menus, bars and function keys. The constructor creates them in a fixed order, while the
 * layout and the start mode take effect at the first show. ActivePanel, ToolMode and
 * ToolsInRightSide tie the parts together: commands find their panel through them, and SwitchMode
 * keeps them in step with what is visible. BusyFlag holds back refreshing while a file operation
 * runs. Settings come from the program context and go back into it when they are stored.
 */
#include "gui/shell/MainForm.h"

#include "gui/controls/SplitterMouse.h"
#include "gui/drives/DriveWidgets.h"
#include "gui/panels/BrowserForm.h"
#include "gui/panels/Favorites.h"
#include "gui/panels/PropertiesDialog.h"
#include "panels/FolderListing.h"
#include "panels/ProgramStarter.h"
#include "core/ColourTable.h"
#include "core/SettingsLocation.h"
#include "platform/SystemCalls.h"
#include "core/Translator.h"
#include "gui/shell/MainTexts.h"
#include "gui/options/ShellExtras.h"
#include "gui/shell/QuickSearch.h"
#include "gui/shell/MainToolHost.h"
#include "gui/tools/batch/BatchReplacerForm.h"
#include "gui/tools/finder/FinderForm.h"
#include "gui/tools/renamer/RenamerForm.h"
#include "gui/tools/replacer/ReplacerForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vrx::gui {

// Static, so one flag serves the whole program: the file commands set it around an operation, and
// RefreshPanels and the panels' mayRefresh test it before folders are read again.
bool TMainForm::BusyFlag = false;

namespace {

QString defaultText(int id)
{
    for (const MainText& t : kMainTexts)
        if (t.id == id) return QString::fromUtf8(t.english);
    return {};
}

// The menu item's text is the button's text without its key name ("F3 View" -> "View").
QString withoutKeyName(const QString& caption)
{
    // Without a blank, or with one only at the very start, the caption stays whole, so a single
    // word such as "Exit" is not cut.
    const int blank = caption.indexOf(' ');
    return blank > 0 ? caption.mid(blank + 1) : caption;
}

// textBase is the id of the label and the id after it holds the hint: the browser's row uses 700
// and 701.
struct ModeRow {
    const char* action;
    int textBase;
    QKeySequence key;
};

}  // namespace

// The order of the calls matters. The text lookup comes first because items are labelled as they
// are made, then the actions that menus and bars show, then the hosts in which tools and panels
// are placed. watchMounts follows once the drive bar and the favourites menu it uses exist. Layout
// and mode wait for showEvent.
TMainForm::TMainForm(ProgramContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), text_(defaultText)
{
    setObjectName("MainForm");
    setWindowTitle("VRX Version 3.8");
    setMinimumSize(640, 480);
    // The main window's English texts join the table; a loaded language keeps its translations.
    for (const MainText& t : kMainTexts)
        if (Translator().GetText(t.id).empty()) Translator().SetText(t.id, t.english);
    setTextLookup(uiText);
    const MainFormSettings& s = context_.settings.mainForm;
    ToolsInRightSide = s.ToolsInRightSide != 0;
    setStartMode(s.CurrentMode);
    layout_ = static_cast<int>(s.Layout);
    createActions();
    createMenus();
    createBars();
    createHosts();
    registerTools();
    createPanels();
    connectCommands();
    watchMounts();
    pnlSearch_ = new QuickSearchBox(this);
    pnlSearch_->setCaption(text_(422));
    pnlSearch_->onOpenChanged = [this](bool open) { menuBar()->setEnabled(!open); };
    qApp->installEventFilter(this);
    // Qt passes null for the newly focused widget when the application loses the focus, so
    // focusMoved has to accept null.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    SplitterMain_->setPosition(s.VerticalSplitter);
    // A stored size below the minimum is raised, so 500 by 600 opens as 640 by 600. The geometry
    // is set before the state below, so that a maximised window has a normal size to return to.
    setGeometry(s.Left, s.Top, std::max(640, s.Width), std::max(480, s.Height));
    if (s.Status == kStatusMaximised) setWindowState(Qt::WindowMaximized);
    if (s.Status == kStatusMinimised) setWindowState(Qt::WindowMinimized);
    InstallShellExtras(*this);
}

TMainForm::~TMainForm()
{
    // The notifier goes before its descriptor is closed, so that it does not go on watching a
    // number that is closed or already used again.
    mountWatch_.reset();
    if (mountInfoFd_ >= 0) os::close(mountInfoFd_);
}

// The kernel reports a change of mounts on this file as an exceptional condition, not as data
// ready to read, hence the Exception type of the notifier. If the file cannot be opened, the
// drives are still brought up to date by RefreshPanels.
void TMainForm::watchMounts()
{
    mountInfoFd_ = os::open("/proc/self/mountinfo", O_RDONLY);
    if (mountInfoFd_ < 0) return;
    mountWatch_ = std::make_unique<QSocketNotifier>(mountInfoFd_, QSocketNotifier::Exception);
    connect(mountWatch_.get(), &QSocketNotifier::activated, this, [this] {
        // Reading the table again re-arms the notification.
        char buffer[4096];
        os::lseek(mountInfoFd_, 0, SEEK_SET);
        while (os::read(mountInfoFd_, buffer, sizeof buffer) > 0) {
        }
        if (context_.drives.refresh(drives::kWithNetwork | drives::kWithBasket))
            pnlWithImgDrives_->build(context_.drives, 0, popFavoritesFolders_);
    });
}

void TMainForm::setTextLookup(TextLookup lookup)
{
    // Wraps the given lookup so that an empty answer falls back to the English text. An id known
    // to neither gives an empty string.
    text_ = [lookup = std::move(lookup)](int id) {
        const QString t = lookup(id);
        return t.isEmpty() ? defaultText(id) : t;
    };
}

void TMainForm::setStartMode(int mode)
{
    startMode_ = (mode < kModeBrowser || mode > kModeBatchReplacer) ? kModeBrowser : mode;
}

// The text id stays on the action as a property, from which TranslateMainForm relabels it after a
// change of language; an action without it is passed over there. The tag travels in the action's
// data, and an empty key sets no shortcut.
QAction* TMainForm::addItem(QMenu* menu, const char* name, int textId, const QKeySequence& key, int tag)
{
    QAction* action = menu->addAction(text_(textId));
    action->setObjectName(name);
    action->setProperty("textId", textId);
    action->setData(tag);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

void TMainForm::createActions()
{
    ActionModes_ = new QActionGroup(this);
    ActionModes_->setExclusive(true);
    static const ModeRow kModes[] = {
        {"actBrowser", 700, QKeySequence("Ctrl+1")},
        {"actFinder", 800, QKeySequence("Ctrl+2")},
        {"actRenamer", 1800, QKeySequence("Ctrl+3")},
        {"actReplacer", 500, QKeySequence("Ctrl+4")},
        {"actBatchReplacer", 300, QKeySequence("Ctrl+5")},
    };
    // Tags count from 1 in the order of the table, and modeAction finds an action by the same
    // position. A row moved or inserted would shift the modes after it, and registerTools, which
    // picks the actions by index, would have to follow.
    int tag = 1;
    for (const ModeRow& row : kModes) {
        auto* action = new QAction(text_(row.textBase), this);
        action->setObjectName(row.action);
        action->setToolTip(text_(row.textBase + 1));
        action->setCheckable(true);
        action->setData(tag);
        QList<QKeySequence> keys{row.key};
        if (tag == kModeFinder) keys << QKeySequence("Alt+F7");
        action->setShortcuts(keys);
        ActionModes_->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag] { SwitchMode(tag); });
        ++tag;
    }
    actLaunchOperation_ = new QAction(text_(425), this);
    actLaunchOperation_->setObjectName("actLaunchOperation");
    actLaunchOperation_->setShortcut(QKeySequence("Ctrl+S"));
    connect(actLaunchOperation_, &QAction::triggered, this, [this] { tools_.launch(ToolMode); });
    actHelp_ = new QAction(this);
    actHelp_->setObjectName("actHelp");
    actHelp_->setShortcut(QKeySequence(Qt::Key_F1));
    actHelpContents_ = new QAction(text_(458), this);
    actHelpContents_->setObjectName("actHelpContents");
    actHelpContents_->setShortcut(QKeySequence("Shift+F1"));
    // A shortcut works only once its action belongs to a widget. None of the menus built below
    // holds actHelp_, so the window takes it itself.
    addAction(actHelp_);
    actOptions_ = new QAction(text_(436), this);
    actOptions_->setObjectName("actOptions");
    actOptions_->setShortcut(QKeySequence("Ctrl+O"));
}

void TMainForm::createMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* files = bar->addMenu(text_(424));
    files->setObjectName("mnuFile");
    files->addAction(actLaunchOperation_);
    addItem(files, "mnuSaveBasketList", 703);
    addItem(files, "mnuLoadBasketList", 704);
    addItem(files, "mnuRereadSource", 426);
    // Mapping network drives has no meaning here; the items exist but stay hidden.
    addItem(files, "mnuConDrive", 427)->setVisible(false);
    addItem(files, "mnuDisConDrive", 428)->setVisible(false);
    addItem(files, "mnuProperties", 429, QKeySequence("Alt+Return"));
    QAction* exit = addItem(files, "mnuExit", 430, QKeySequence("Alt+F4"), 7);
    // Closing the window leads through closeEvent, where the settings are saved if the option asks
    // for it.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = bar->addMenu(text_(431));
    view->setObjectName("mnuMView");
    for (QAction* mode : ActionModes_->actions()) view->addAction(mode);
    view->addSeparator();
    view->addAction(actOptions_);

    QMenu* operations = bar->addMenu(text_(432));
    operations->setObjectName("mnuOperations");
    static const struct {
        const char* name;
        int text;
        const char* key;
        int tag;
    } kOperations[] = {{"mnuView", 414, "F3", 1},  {"mnuEdit", 415, "F4", 2},   {"mnuCopy", 416, "F5", 3},
                       {"mnuRenMove", 417, "F6", 4}, {"mnuMkDir", 418, "F7", 5}, {"mnuDelete", 419, "F8", 6}};
    // Tags and text ids are those of the function key buttons in createHosts, so both must change
    // together. The key name is cut from the caption because the menu shows the shortcut beside
    // it.
    for (const auto& op : kOperations) {
        QAction* a = addItem(operations, op.name, op.text, QKeySequence(op.key), op.tag);
        a->setText(withoutKeyName(text_(op.text)));
    }
    addItem(operations, "mnuSendToBasket", 702);
    addItem(operations, "mnuClearBasket", 413);

    QMenu* mark = bar->addMenu(text_(437));
    mark->setObjectName("mnuMark");
    addItem(mark, "mnuSelGroup", 438, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    addItem(mark, "mnuUnselGr", 439, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    addItem(mark, "mnuSelAll", 440, QKeySequence("Ctrl+A"));
    addItem(mark, "mnuUnselAll", 441, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus));
    addItem(mark, "mnuInvertSel", 442, QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
    addItem(mark, "SelectSuccessful", 443, {}, 0x40);
    addItem(mark, "SelectUnchanged", 444, {}, 0xC0);
    addItem(mark, "SelectFailed", 445, {}, 0x80);

    QMenu* plugins = bar->addMenu(text_(466));
    plugins->setObjectName("mnuPlugins");
    addItem(plugins, "mnuGetnewplugins", 467)->setVisible(false);
    addItem(plugins, "mnuWhatisplugin", 468);
    plugins->addSeparator();

    QMenu* show = bar->addMenu(text_(446));
    show->setObjectName("mnuShow");
    addItem(show, "mnuBrief", 447, QKeySequence("Ctrl+F1"), 1)->setCheckable(true);
    addItem(show, "mnuFull", 448, QKeySequence("Ctrl+F2"), 2)->setCheckable(true);
    show->addSeparator();
    addItem(show, "mnuAllFiles", 450, QKeySequence("Ctrl+F10"))->setCheckable(true);
    addItem(show, "mnuCustom", 451, QKeySequence("Ctrl+F12"))->setCheckable(true);
    show->addSeparator();
    addItem(show, "mnuSortName", 452, QKeySequence("Ctrl+F3"), 1)->setCheckable(true);
    addItem(show, "mnuSortExt", 453, QKeySequence("Ctrl+F4"), 2)->setCheckable(true);
    addItem(show, "mnuSortDate", 454, QKeySequence("Ctrl+F5"), 3)->setCheckable(true);
    addItem(show, "mnuSortSize", 455, QKeySequence("Ctrl+F6"), 4)->setCheckable(true);
    addItem(show, "mnuSortRevers", 456, {}, 5)->setCheckable(true);

    QMenu* help = bar->addMenu(text_(457));
    help->setObjectName("mnuHelp");
    help->addAction(actHelpContents_);
    // Nothing stands behind these (no web site, no tutorials): the items exist but stay hidden.
    for (auto [name, id] : {std::pair{"mnuTutorials", 465}, {"mnuHomePage", 459}, {"mnuFeedbackAndTechnicalSupport", 460}})
        addItem(help, name, id)->setVisible(false);
    addItem(help, "mnuItemShowTips", 461);
    addItem(help, "mnuAbout", 464);
}

void TMainForm::createBars()
{
    pnlTools_ = addToolBar("pnlTools");
    pnlTools_->setObjectName("pnlTools");
    pnlTools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* mode : ActionModes_->actions()) pnlTools_->addAction(mode);
    pnlTbMain_ = addToolBar("pnlTbMain");
    pnlTbMain_->setObjectName("pnlTbMain");
    // These actions have the tool bar as parent, which is how TranslateMainForm tells them from
    // menu items that share a text, as btnClearBasket and mnuClearBasket share 413. Only the bar's
    // actions get their text as hint as well.
    for (auto [name, tip] : {std::pair{"btnSetModeBrief", 408}, {"btnSetModeFull", 409}, {"btnOptions", 411},
                             {"btnInvertSel", 412}, {"btnClearBasket", 413}}) {
        QAction* a = pnlTbMain_->addAction(text_(tip));
        a->setObjectName(name);
        a->setProperty("textId", tip);
        a->setToolTip(text_(tip));
    }
}

// Three rows from top to bottom: drives with jump buttons and size info, then the splitter with
// the tool host, then the function keys. Only the middle row has a stretch factor, so it takes the
// height gained when the window grows.
void TMainForm::createHosts()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    pnlTop_ = new QWidget(central);
    pnlTop_->setObjectName("pnlTop");
    auto* top = new QHBoxLayout(pnlTop_);
    top->setContentsMargins(2, 2, 2, 2);
    pnlWithImgDrives_ = new DriveBar(pnlTop_);
    pnlWithImgDrives_->setObjectName("pnlWithImgDrives");
    top->addWidget(pnlWithImgDrives_, 1);
    pnlRightJumpButtons_ = new QWidget(pnlTop_);
    pnlRightJumpButtons_->setObjectName("pnlRightJumpButtons");
    auto* jumps = new QHBoxLayout(pnlRightJumpButtons_);
    jumps->setContentsMargins(0, 0, 0, 0);
    for (auto [name, caption] : {std::pair{"btnRJumpToRoot", "/"}, {"btnRUpOneLevel", ".."}}) {
        auto* b = new QToolButton(pnlRightJumpButtons_);
        b->setObjectName(name);
        b->setText(caption);
        jumps->addWidget(b);
    }
    top->addWidget(pnlRightJumpButtons_);
    pnlInfo_ = new QLabel(pnlTop_);
    pnlInfo_->setObjectName("pnlInfo");
    top->addWidget(pnlInfo_);
    column->addWidget(pnlTop_);

    auto* hosts = new QWidget(central);
    // SwitchMode reaches this layout through pnlUtil_'s parent and casts it to QHBoxLayout without
    // a check, so the type must stay and pnlUtil_ must remain a direct child of hosts.
    auto* row = new QHBoxLayout(hosts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    SplitterMain_ = new TVRXSplitterMouse(hosts);
    SplitterMain_->setObjectName("SplitterMain");
    pnlLeft_ = new QFrame(SplitterMain_);
    pnlLeft_->setObjectName("pnlLeft");
    pnlRight_ = new QFrame(SplitterMain_);
    pnlRight_->setObjectName("pnlRight");
    for (QFrame* host : {pnlLeft_, pnlRight_}) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        host->setFrameShape(QFrame::NoFrame);
        SplitterMain_->addWidget(host);
    }
    row->addWidget(SplitterMain_, 1);
    pnlUtil_ = new QWidget(hosts);
    pnlUtil_->setObjectName("pnlUtil");
    auto* util = new QVBoxLayout(pnlUtil_);
    util->setContentsMargins(0, 0, 0, 0);
    pnlFree_ = new QWidget(pnlUtil_);
    pnlFree_->setObjectName("pnlFree");
    util->addWidget(pnlFree_);
    pnlUtil_->hide();
    row->addWidget(pnlUtil_);
    column->addWidget(hosts, 1);

    pnlOperations_ = new QWidget(central);
    pnlOperations_->setObjectName("pnlOperations");
    auto* keys = new QHBoxLayout(pnlOperations_);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(1);
    static const struct {
        const char* name;
        int text;
        int tag;
    } kButtons[] = {{"btnViewF3", 414, 1}, {"btnEdit", 415, 2},   {"btnCopy", 416, 3}, {"btnRenMove", 417, 4},
                    {"btnMkDir", 418, 5},  {"btnDelete", 419, 6}, {"btnExit", 421, 7}};
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(text_(b.text), pnlOperations_);
        button->setObjectName(b.name);
        button->setProperty("textId", b.text);
        button->setProperty("tag", b.tag);
        // A button that refuses the focus leaves it in the file panel, so a click does not take
        // the panel out of use for the command that follows.
        button->setFocusPolicy(Qt::NoFocus);
        keys->addWidget(button);
        functionButtons_.push_back(button);
        if (b.tag == 7) connect(button, &QPushButton::clicked, qApp, &QApplication::quit);
    }
    column->addWidget(pnlOperations_);
    setCentralWidget(central);

}

PanelLook TMainForm::panelLook() const
{
    const MainFormSettings& s = context_.settings.mainForm;
    const BrowserFontSettings& f = context_.settings.browser;
    // Slots count from 1, the stored array from 0. The colour is packed as red, green, blue from
    // the high byte down: 0x336699 gives 51, 102 and 153.
    auto colour = [&](int slot) {
        const std::uint32_t rgb = MainColourRgb(slot, s.MainColor[static_cast<size_t>(slot - 1)]);
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    };
    PanelLook look;
    QFont font = QApplication::font();
    // A stored "Tahoma" counts like an empty name and keeps the application's own family. Sizes
    // from 1 to 8 are raised to 9, while 0 or less keeps the application's size.
    if (!f.FilesFontName.empty() && f.FilesFontName != "Tahoma") font.setFamily(QString::fromStdString(f.FilesFontName));
    if (f.FilesFontSize > 0) font.setPointSize(std::max(f.FilesFontSize, 9));
    // The style is a set of bits, 1 bold, 2 italic, 4 underlined and 8 struck out, so 5 means bold
    // and underlined.
    font.setBold((f.FilesFontStyle & 1) != 0);
    font.setItalic((f.FilesFontStyle & 2) != 0);
    font.setUnderline((f.FilesFontStyle & 4) != 0);
    font.setStrikeOut((f.FilesFontStyle & 8) != 0);
    look.font = font;
    look.text = colour(1);
    look.background = colour(2);
    look.mark = colour(3);
    look.cursor = colour(4);
    look.cursorText = colour(5);
    return look;
}

// Each panel gets its drives, texts, look and layout before its stored settings are loaded. The
// signals are connected after that, so nothing emitted during loading reaches the window's
// handlers.
void TMainForm::createPanels()
{
    const MainFormSettings& s = context_.settings.mainForm;
    const PanelLook look = panelLook();
    for (auto [host, name, section] : {std::tuple{pnlLeft_, "LeftBrowser", kSectionLeftPanel},
                                       {pnlRight_, "RightBrowser", kSectionRightPanel}}) {
        auto* panel = new TBrowserForm(name, host);
        panel->setBasketView(&context_.basket.View(host == pnlLeft_ ? panels::kViewLeft : panels::kViewRight));
        panel->setTextLookup(uiText);
        panel->setDriveList(&context_.drives);
        panel->setLastFolders(&context_.lastFolders);
        panel->setGeneralOptions(s.GeneralCheckContainer);
        panel->setViewerPrograms({s.Viewer, s.Editor});
        panel->setLook(look);
        panel->setAutoRefreshLimit(s.AutoRefreshLimit);
        panel->mayRefresh = [] { return !BusyFlag; };
        panel->ApplyPanelLayout(static_cast<int>(s.Layout));
        host->layout()->addWidget(panel);
        panel->LoadPanelSettings(LoadPanelSettings(context_.ini, section));
        connect(panel, &TBrowserForm::activated, this, &TMainForm::panelActivated);
        panel->showContextMenu = [this, panel](const QPoint& pos) { ShowPanelContextMenu(panel, pos); };
        connect(panel, &TBrowserForm::sendToBasketRequested, this, [this](TBrowserForm* source) {
            // CopyOrMove works on the active panel, so the panel that asked is made active first;
            // otherwise the files of the other one could be sent.
            ActivePanel = source;
            CopyOrMove(8, false);
        });
        (host == pnlLeft_ ? leftPanel_ : rightPanel_) = panel;
    }
    // With the tools on the right, the left panel is the one that stays visible. SwitchMode
    // derives ToolsInRightSide from ActivePanel when it leaves the browser mode, so starting with
    // this panel keeps the stored side.
    ActivePanel = ToolsInRightSide ? static_cast<QWidget*>(leftPanel_) : rightPanel_;
    showProperties = [this](TBrowserForm* panel) {
        int node = 0, position = 0;
        // Position 0 is treated like having no entry under the cursor, as in ShowPanelContextMenu
        // and CursorEntryIndex; only from 1 up is EntryAt asked for a file.
        if (!panel->CurrentEntry(node, position) || position == 0) return;
        const auto& s = panel->state();
        const FocusBack focusBack(panel);
        TPropertiesDialog dialog(QString::fromStdString(panels::EntryPath(s, s.entry(s.EntryAt(node, position)))), this);
        dialog.exec();
    };
    if (!context_.startFolder.empty()) {
        // Comes after the stored settings are loaded, so a start folder replaces the folder the
        // active panel had from them.
        if (auto* panel = qobject_cast<TBrowserForm*>(ActivePanel.data())) panel->NavigateTo(context_.startFolder);
    }
    popFavoritesFolders_ = new QMenu(this);
    BuildFavoritesMenu(
        *popFavoritesFolders_,
        [this](const QString& folder) {
            if (TBrowserForm* panel = activeBrowser(false)) {
                panel->NavigateTo(folder.toStdString());
                panel->grid()->setFocus();
            }
        },
        [this] { AddToFavorites(); });
    RebuildFavoritesMenu(*popFavoritesFolders_, context_.settings.favorites);
    pnlWithImgDrives_->build(context_.drives, 0, popFavoritesFolders_);
    connect(pnlWithImgDrives_, &DriveBar::driveClicked, this, [this](int index) {
        // GetActivePanel falls back to the panel beside the tool where activeBrowser would give
        // null, so a drive can be changed while a tool is active.
        if (auto* panel = qobject_cast<TBrowserForm*>(GetActivePanel())) panel->ChangeDrive(index);
    });
}

// A chosen-file walk asks these methods about its source. They pass false to activeBrowser, so a
// hidden panel still counts. With no active panel the state is null, the two questions answer
// false and the cursor index is -1.
panels::TstateOfBrowser* TMainForm::WalkHost::ActivePanelState()
{
    TBrowserForm* panel = form_.activeBrowser(false);
    return panel != nullptr ? &panel->ownState() : nullptr;
}

bool TMainForm::WalkHost::ActivePanelShowsBasket()
{
    TBrowserForm* panel = form_.activeBrowser(false);
    return panel != nullptr && panel->showsBasket();
}

std::uint32_t TMainForm::WalkHost::ActivePanelSide()
{
    return form_.activeBrowser(false) == form_.leftPanel_ ? panels::kViewLeft : panels::kViewRight;
}

bool TMainForm::WalkHost::ActivePanelInListMode()
{
    TBrowserForm* panel = form_.activeBrowser(false);
    return panel != nullptr && !panel->showsBasket();
}

int TMainForm::WalkHost::CursorEntryIndex()
{
    TBrowserForm* panel = form_.activeBrowser(false);
    int node = 0, position = 0;
    if (panel == nullptr || !panel->CurrentEntry(node, position) || position == 0) return -1;
    return panel->state().EntryAt(node, position);
}

void TMainForm::panelActivated(TBrowserForm* panel)
{
    ActivePanel = panel;
    // A negative drive index presses the first button; cast directly to size_t, -1 would become a
    // huge index.
    pnlWithImgDrives_->setPressed(static_cast<size_t>(std::max(0, panel->driveIndex())));
    pnlInfo_->setText(panel->sizeInfoText());
    UpdateStartAction();
}

// Does nothing while BusyFlag is set and reads no folder while either panel's state is Busy, so
// commands clear the flag and end their walk before calling this. The drives are refreshed ahead
// of the panels, and the bar is rebuilt only when refresh returns true.
void TMainForm::RefreshPanels()
{
    if (BusyFlag) return;
    if (pnlSearch_ != nullptr) pnlSearch_->close();
    // A chosen-file walk under way keeps its source as it is.
    for (TBrowserForm* panel : {leftPanel_, rightPanel_})
        if (panel != nullptr && panel->state().Busy) return;
    if (context_.drives.refresh(drives::kWithNetwork | drives::kWithBasket)) {
        pnlWithImgDrives_->build(context_.drives, 0, popFavoritesFolders_);
    }
    for (TBrowserForm* panel : {rightPanel_, leftPanel_})
        if (panel != nullptr) panel->RefreshPanel();
}

void TMainForm::StoreMainSettings()
{
    tools_.saveAll();
    for (auto [panel, section] : {std::pair{leftPanel_, kSectionLeftPanel}, {rightPanel_, kSectionRightPanel}})
        if (panel != nullptr)
            vrx::SavePanelSettings(context_.ini, section, panel->SavePanelSettings(), !panel->showsBasket());
    MainFormSettings& s = context_.settings.mainForm;
    // windowState is a set of flags, and a minimised window can carry the maximised flag too, so
    // minimised is tested first. Position and size are taken only in the normal state; in the
    // other two the stored normal geometry is left as it was.
    if (windowState() & Qt::WindowMinimized)
        s.Status = kStatusMinimised;
    else if (windowState() & Qt::WindowMaximized)
        s.Status = kStatusMaximised;
    else {
        s.Status = kStatusNormal;
        s.Top = geometry().top();
        s.Left = geometry().left();
        s.Width = geometry().width();
        s.Height = geometry().height();
    }
    // In a tool mode the flag already tells where the tool sits. Working it out again there could
    // turn it round, because ActivePanel may be the tool's window.
    if (ToolMode == kModeBrowser) ToolsInRightSide = ActivePanel == leftPanel_;
    s.ToolsInRightSide = ToolsInRightSide ? 1 : 0;
    s.CurrentMode = ToolMode;
    s.Layout = static_cast<std::uint32_t>(layout_);
    s.VerticalSplitter = SplitterMain_->position();
    // The namespace is needed: inside the class the bare name would find the member
    // SaveMainSettings, which takes no arguments and calls this method.
    vrx::SaveMainSettings(context_.ini, context_.settings);
}

void TMainForm::SaveMainSettings()
{
    StoreMainSettings();
    context_.save();
    if (!context_.registryPath.empty())
        WriteLanguageId(context_.registryPath, Translator().LanguageFileName());
}

void TMainForm::ShowPanelContextMenu(TBrowserForm* panel, const QPoint& globalPos)
{
    int node = 0, position = 0;
    if (!panel->CurrentEntry(node, position) || position == 0) return;
    // The copy, move and delete items act on the active panel, so it is switched to the panel the
    // menu belongs to before any item can run.
    ActivePanel = panel;
    const auto& s = panel->state();
    const QString path = QString::fromStdString(panels::EntryPath(s, s.entry(s.EntryAt(node, position))));
    QMenu menu(this);
    menu.addAction("Open", this, [panel] { panel->EnterCursorEntry(); });
    menu.addAction("Open with...", this, [this, path] {
        bool ok = false;
        const QString program = QInputDialog::getText(this, windowTitle(), "Program:", QLineEdit::Normal, {}, &ok);
        if (!ok || program.trimmed().isEmpty()) return;
        // The program and the file are separate arguments: nothing in either is run by a shell.
        panels::CurrentProgramStarter().Start({program.trimmed().toStdString(), path.toStdString()},
                                              QFileInfo(path).absolutePath().toStdString());
    });
    menu.addSeparator();
    menu.addAction(text_(414).section(' ', 1), this, [panel] { panel->ViewCursorEntry(false); });
    menu.addAction(text_(415).section(' ', 1), this, [panel] { panel->ViewCursorEntry(true); });
    // Here and below, CopyOrMove casts the number to OperationKind, so 1, 4 and 8 have to match
    // the values of that enum.
    menu.addAction(text_(416).section(' ', 1), this, [this] { CopyOrMove(1, false); });
    menu.addAction(text_(417).section(' ', 1), this, [this] { CopyOrMove(4, false); });
    menu.addAction(text_(419).section(' ', 1), this, [this] { DeleteChosen(false); });
    if (!panel->showsBasket()) menu.addAction(text_(702), this, [this] { CopyOrMove(8, false); });
    menu.addSeparator();
    menu.addAction("Copy path", this, [path] { QApplication::clipboard()->setText(path); });
    menu.addAction(text_(429), this, [this, panel] {
        if (showProperties) showProperties(panel);
    });
    menu.exec(globalPos);
}

void TMainForm::AddToFavorites()
{
    TBrowserForm* panel = activeBrowser(false);
    if (panel == nullptr || panel->showsBasket()) return;
    const QString folder = panel->currentFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const FocusBack focusBack(panel);
    TfrmFavorites dialog(folder, this);
    const int result = runFavoritesDialog ? runFavoritesDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    FavoritesSettings& favorites = context_.settings.favorites;
    // Names and folders are two parallel lists: entry i of one belongs to entry i of the other, so
    // both must grow together. The menu is then filled again from them.
    favorites.F_NAMES.push_back(dialog.name().toStdString());
    favorites.F_DIRECTORIES.push_back(folder.toStdString());
    RebuildFavoritesMenu(*popFavoritesFolders_, favorites);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Saving comes before the base class handles the event, while window and panels still have the
    // state to be stored.
    if ((context_.settings.mainForm.GeneralCheckContainer & kGeneralSaveOnExit) != 0) SaveMainSettings();
    QMainWindow::closeEvent(event);
}

// The undo items are appended to the File menu, which menuNamed finds by object name, so
// createMenus must have run. createHosts must have run too, since the tools are placed in
// pnlUtil_.
void TMainForm::registerTools()
{
    auto* host = new MainToolHost(*this);
    const QList<QAction*> modes = ActionModes_->actions();
    // In the order of the mode buttons after the browser's: Finder, Renamer, Replacer, Batch.
    auto* finder = new TFinderForm(*host, context_.ini);
    auto* renamer = new TRenamerForm(*host, context_.ini);
    if (QMenu* file = menuNamed("mnuFile")) {
        file->addAction(renamer->undoAction());
        QAction* undo = addItem(file, "mnuUndoLastOperation", 705);
        connect(undo, &QAction::triggered, this, &TMainForm::UndoLastOperation);
    }
    auto* replacer = new TReplacerForm(*host, context_.ini);
    auto* batch = new TBatchReplacerForm(*host, context_.ini);
    // modes[0] belongs to the browser, which has no tool, so the tools start at index 1 and their
    // order has to follow the mode numbers.
    tools_.add(pnlUtil_, finder, finder, TFinderForm::kTextBase, modes[1]);
    tools_.add(pnlUtil_, renamer, renamer, TRenamerForm::kTextBase, modes[2]);
    tools_.add(pnlUtil_, replacer, replacer, TReplacerForm::kTextBase, modes[3]);
    tools_.add(pnlUtil_, batch, batch, TBatchReplacerForm::kTextBase, modes[4]);
    tools_.buildConstraints();
    tools_.loadAll();
}

// Modes count from 1 and the list from 0: mode 1 gives the first action, while 0 or 6 gives null.
QAction* TMainForm::modeAction(int mode) const
{
    const QList<QAction*> modes = ActionModes_->actions();
    return mode >= 1 && mode <= modes.size() ? modes[mode - 1] : nullptr;
}

QMenu* TMainForm::menuNamed(const QString& objectName) const { return menuBar()->findChild<QMenu*>(objectName); }

// With a tool active, the answer is the panel beside it: the left one if ToolsInRightSide is set,
// else the right. visible is judged relative to this window, so a panel counts as visible even
// before the window itself is on screen, but not when its host is hidden.
QWidget* TMainForm::GetActivePanel(bool* visible) const
{
    QWidget* left = leftPanel_;
    QWidget* right = rightPanel_;
    QWidget* panel = nullptr;
    if (ActivePanel == left || ActivePanel == right)
        panel = ActivePanel;
    else
        panel = ToolsInRightSide ? left : right;
    if (visible != nullptr) *visible = panel != nullptr && panel->isVisibleTo(const_cast<TMainForm*>(this));
    return panel;
}

// Leaving the browser with the left panel active sets ToolsInRightSide: the tool goes to the right
// end of the row, the right panel is hidden and the left one stays. From one tool to another the
// side is kept, because the flag is worked out again only when the browser mode is left. Going
// back to the browser shows both panels and makes the panel beside the tool active.
void TMainForm::SwitchMode(int mode)
{
    // Checked before the early return, so the mode button is right even when the requested mode is
    // already the current one.
    if (QAction* action = modeAction(mode)) action->setChecked(true);
    if (mode == ToolMode) return;
    QWidget* left = leftPanel_;
    QWidget* right = rightPanel_;
    const bool activeIsPanel = ActivePanel == left || ActivePanel == right;
    // The panel the user worked in stays beside the tool.
    if (ToolMode == kModeBrowser) ToolsInRightSide = ActivePanel == left;

    auto* row = static_cast<QHBoxLayout*>(pnlUtil_->parentWidget()->layout());
    if (mode != kModeBrowser) {
        const QSize minimum = tools_.minimumSize();
        pnlUtil_->setFixedWidth(std::max(minimum.width(), 260));
        row->removeWidget(pnlUtil_);
        if (ToolsInRightSide)
            row->addWidget(pnlUtil_);
        else
            row->insertWidget(0, pnlUtil_);
        // If the user was in a tool, the new tool's window takes over as active; a file panel that
        // was active stays so, and the focus returns to it below.
        if (!activeIsPanel) ActivePanel = tools_.windowOf(mode);
    } else {
        ActivePanel = ToolsInRightSide ? left : right;
    }
    ToolMode = mode;
    tools_.showOnly(mode);
    const bool toolMode = mode != kModeBrowser;
    pnlRight_->setVisible(!(toolMode && ToolsInRightSide));
    pnlLeft_->setVisible(!toolMode || ToolsInRightSide);
    pnlUtil_->setVisible(toolMode);
    applyResizeRule();
    if (ActivePanel) ActivePanel->setFocus();
    UpdateStartAction();
}

// Only the browser mode shows both panels; with a tool one of them is hidden and the splitter has
// nothing to divide.
void TMainForm::applyResizeRule()
{
    if (ToolMode == kModeBrowser) SplitterMain_->setPosition(SplitterMain_->position());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule();
    fitToolBars();
}

void TMainForm::fitToolBars()
{
    // The main tool bar gets a row of its own when both do not fit: no item vanishes.
    if (pnlTools_ == nullptr || pnlTbMain_ == nullptr) return;
    // The 8 is spare room: bars of 500 and 300 need 808, so a window 800 wide gets the break. A
    // hidden main bar counts as no width. The break is touched only when its present state is the
    // wrong one.
    const int needed = pnlTools_->sizeHint().width() + (pnlTbMain_->isVisible() ? pnlTbMain_->sizeHint().width() : 0) + 8;
    const bool broken = toolBarBreak(pnlTbMain_);
    if (needed > width() && !broken)
        insertToolBarBreak(pnlTbMain_);
    else if (needed <= width() && broken)
        removeToolBarBreak(pnlTbMain_);
}

// layout is a set of flags, kept in layout_ so that StoreMainSettings can save it. The jump
// buttons and the size info follow kLayoutDriveCombo the other way round: they are shown when it
// is off. Each panel receives the same flags.
void TMainForm::ApplyLayout(int layout)
{
    layout_ = layout;
    pnlTbMain_->setVisible((layout & kLayoutMainToolbar) != 0);
    pnlOperations_->setVisible((layout & kLayoutFunctionKeys) != 0);
    pnlRightJumpButtons_->setVisible((layout & kLayoutDriveCombo) == 0);
    pnlInfo_->setVisible((layout & kLayoutDriveCombo) == 0);
    tools_.setAlignPanels((layout & kLayoutCurrentDirectory) != 0);
    pnlTop_->setVisible((layout & kLayoutSharedDriveBar) != 0);
    for (TBrowserForm* panel : {leftPanel_, rightPanel_})
        if (panel != nullptr) panel->ApplyPanelLayout(layout);
}

// Starting needs a visible file panel and the current tool's agreement to that panel's state.
// Nothing here watches for changes, so code that changes the choice, the active panel or the mode
// has to call this afterwards.
void TMainForm::UpdateStartAction()
{
    bool visible = false;
    QWidget* panel = GetActivePanel(&visible);
    auto* browser = qobject_cast<TBrowserForm*>(panel);
    actLaunchOperation_->setEnabled(browser != nullptr && visible && tools_.canStart(ToolMode, &browser->state()));
}

// The mode actions are shared by the View menu and the tools bar, so disabling each one reaches
// both places, and a disabled action ignores its shortcut as well.
void TMainForm::EnableModeControls(bool enabled)
{
    menuBar()->setEnabled(enabled);
    pnlTbMain_->setEnabled(enabled);
    for (QAction* mode : ActionModes_->actions()) mode->setEnabled(enabled);
}

void TMainForm::TranslateMainForm()
{
    for (QAction* action : findChildren<QAction*>()) {
        const QVariant id = action->property("textId");
        if (!id.isValid()) continue;
        const int textId = id.toInt();
        const QString t = text_(textId);
        // Texts 414 to 419 begin with a key name. Menu items drop it, while the function key
        // buttons relabelled below keep it.
        const bool functionKey = textId >= 414 && textId <= 419;
        action->setText(functionKey && action->parent() != pnlTbMain_ ? withoutKeyName(t) : t);
        if (action->parent() == pnlTbMain_) action->setToolTip(t);   // the bar's buttons show their text as hint
    }
    for (QPushButton* button : functionButtons_) button->setText(text_(button->property("textId").toInt()));
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        static const std::pair<const char*, int> kMenus[] = {{"mnuFile", 424}, {"mnuMView", 431},
                                                              {"mnuOperations", 432}, {"mnuMark", 437},
                                                              {"mnuPlugins", 466}, {"mnuShow", 446},
                                                              {"mnuHelp", 457}};
        // Titles are matched by object name, so a new menu needs a row in this table or it keeps
        // the language it was created in.
        for (auto [name, id] : kMenus)
            if (menu->objectName() == name) menu->setTitle(text_(id));
    }
    actLaunchOperation_->setText(text_(425));
    actHelpContents_->setText(text_(458));
    actOptions_->setText(text_(436));
    // No tool is registered for the browser mode and its action has no textId property, so its
    // label and hint are set here by hand.
    if (QAction* browser = modeAction(kModeBrowser)) {
        browser->setText(text_(700));
        browser->setToolTip(text_(701));
    }
    if (pnlSearch_ != nullptr) pnlSearch_->setCaption(text_(422));
    for (TBrowserForm* panel : {leftPanel_, rightPanel_})
        if (panel != nullptr) panel->setTextLookup(uiText);
    if (TBrowserForm* panel = activeBrowser(false)) pnlInfo_->setText(panel->sizeInfoText());
    tools_.translateAll(text_);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The rest runs at the first show only. shown_ is set before the calls, so a show event
    // arriving during them ends here as well.
    if (shown_) return;
    shown_ = true;
    TranslateMainForm();
    ApplyLayout(layout_);
    SwitchMode(startMode_);
    // Measured last, because fitToolBars counts the main bar only when it is visible, which
    // ApplyLayout has just decided.
    fitToolBars();
}

}  // namespace vrx::gui
