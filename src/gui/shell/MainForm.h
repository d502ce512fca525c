#pragma once
// The main window: two file panels, the tool panel with one tool window at a time, the menus,
// the tool bars and the function-key bar. It decides which of the five modes is shown and
// routes commands to the active panel, the current tool or a file operation.

#include "gui/panels/PanelGrid.h"
#include "gui/shell/ProgramContext.h"
#include "gui/shell/ToolRegistry.h"

#include "panels/ChosenWalk.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QSocketNotifier;
class QActionGroup;
#include <QFrame>
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace vrx::undo {
class TUndoRecorder;
}

namespace vrx::gui {

class TVRXSplitterMouse;
class DriveBar;
class TBrowserForm;
class QuickSearchBox;

enum ToolModes { kModeBrowser = 1, kModeFinder = 2, kModeRenamer = 3, kModeReplacer = 4, kModeBatchReplacer = 5 };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(int id)>;

    // The context outlives the window; it holds the settings the window reads and writes.
    explicit TMainForm(ProgramContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Tests and the start-up set these before show().
    void setTextLookup(TextLookup lookup);
    void setStartMode(int mode);
    void setToolsInRightSide(bool right) { ToolsInRightSide = right; }

    void SwitchMode(int mode);
    void ApplyLayout(int layout);
    void UpdateStartAction();
    void EnableModeControls(bool enabled);
    void TranslateMainForm();
    // The panel the commands act on and whether it is visible.
    QWidget* GetActivePanel(bool* visible = nullptr) const;
    void setActivePanel(QWidget* w) { ActivePanel = w; }

    int toolMode() const { return ToolMode; }
    bool toolsInRightSide() const { return ToolsInRightSide; }
    int layoutBits() const { return layout_; }
    QWidget* leftHost() const { return pnlLeft_; }
    QWidget* rightHost() const { return pnlRight_; }
    QWidget* toolHost() const { return pnlUtil_; }
    ToolRegistry& tools() { return tools_; }
    QAction* modeAction(int mode) const;
    QAction* launchAction() const { return actLaunchOperation_; }
    QMenu* menuNamed(const QString& objectName) const;
    TBrowserForm* leftPanel() const { return leftPanel_; }
    TBrowserForm* rightPanel() const { return rightPanel_; }
    ProgramContext& context() { return context_; }
    // Writes every section (tools, panels, main window) into the settings file.
    void SaveMainSettings();
    // The same values into the settings held in memory, without writing the file.
    void StoreMainSettings();
    void RefreshPanels();

    // Keyboard (the routing tables of the main window) and the panel commands.
    bool FormShortCut(QKeyEvent* event);
    bool FormKeyDown(QKeyEvent* event);
    QuickSearchBox* quickSearch() const { return pnlSearch_; }
    void CopyOrMove(int kind, bool sameFolder);
    // permanently: past the trash whatever the options say (Shift+F8, Shift+Delete).
    void DeleteChosen(bool permanently);
    void MakeDirectory();
    void EditNewFile();
    void SelectByResult(std::uint32_t status);
    // Takes back the newest replace, batch, move or delete to the trash that can be taken back,
    // and tells what was put back and what was left as it is, with why.
    void UndoLastOperation();
    // Tests read the report instead of a message box.
    std::function<void(const QString& report)> showUndoReport;
    void ChooseGroup(bool choose, bool all);
    void CustomFilter();
    void AllFiles();
    void SetViewMode(int tag);
    void SortActivePanel(int code);
    void AddToFavorites();
    void bottomButtonsClick(int tag);
    void SaveBasketList();
    void LoadBasketList();
    void ClearBasket();
    void ShowAbout();
    // Tests give file names instead of the file dialogs.
    std::function<QString(bool save)> askBasketListFile;
    // Our own context menu for the entry under a panel's cursor.
    void ShowPanelContextMenu(TBrowserForm* panel, const QPoint& globalPos);
    QMenu* favoritesMenu() const { return popFavoritesFolders_; }
    // Tests answer the favourites dialog themselves.
    std::function<int(class TfrmFavorites&)> runFavoritesDialog;
    // Hooks other parts of the shell fill in (options dialog, plug-ins, properties).
    std::function<void()> showOptions;
    std::function<int()> pluginCount;
    std::function<void(int)> runPlugin;
    std::function<void(TBrowserForm*)> showProperties;
    // Tests answer the main window's questions (the query window) themselves.
    std::function<int(class TStandardQuery&)> runQuery;

    // Gives the keyboard back to the panel when a command's dialogs are done.
    class FocusBack {
    public:
        explicit FocusBack(QWidget* panel);
        ~FocusBack();
        FocusBack(const FocusBack&) = delete;
        FocusBack& operator=(const FocusBack&) = delete;

    private:
        QPointer<QWidget> panel_;
    };

    // Program-wide: set while a file operation or a tool run is in progress.
    static bool BusyFlag;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ends a run's undo journal and says which files cannot be taken back.
    void showUndoNotes(undo::TUndoRecorder& recorder);
    void createActions();
    void connectCommands();
    void createMenus();
    void createBars();
    void createHosts();
    void registerTools();
    void applyResizeRule();
    void fitToolBars();
    void createPanels();
    void panelActivated(TBrowserForm* panel);
    PanelLook panelLook() const;
    QAction* addItem(QMenu* menu, const char* name, int textId, const QKeySequence& key = {}, int tag = 0);

    ProgramContext& context_;
    TextLookup text_;
    // The chosen-file walk reads the active panel through this.
    class WalkHost : public panels::ChosenWalkHost {
    public:
        explicit WalkHost(TMainForm& form) : form_(form) {}
        panels::TstateOfBrowser* ActivePanelState() override;
        bool ActivePanelShowsBasket() override;
        std::uint32_t ActivePanelSide() override;
        bool ActivePanelInListMode() override;
        int CursorEntryIndex() override;
        panels::TBasket& Basket() override { return form_.context_.basket; }

    private:
        TMainForm& form_;
    };
    WalkHost walkHost_{*this};
public:
    panels::ChosenWalkHost& walkHost() { return walkHost_; }
private:
    QuickSearchBox* pnlSearch_ = nullptr;
    QMenu* popFavoritesFolders_ = nullptr;
    // The kernel marks /proc/self/mountinfo when a file system comes or goes.
    int mountInfoFd_ = -1;
    std::unique_ptr<QSocketNotifier> mountWatch_;
    void watchMounts();
    bool swallowKeyPress_ = false;
    TBrowserForm* panelOf(const QWidget* widget) const;
    // A command from a menu or a button while a tool has the focus works on the kept panel.
    void takePanelForCommand();

    void focusMoved(QWidget* now);
    bool tabKey(bool forward);
    TBrowserForm* activeBrowser(bool requireVisible = true) const;
    TBrowserForm* otherBrowser(TBrowserForm* panel) const;
    int execQuery(class TStandardQuery& query);
    std::optional<std::string> askNameInFolder(int questionId);
    TBrowserForm* leftPanel_ = nullptr;
    TBrowserForm* rightPanel_ = nullptr;
    int ToolMode = 0;
    int startMode_ = kModeBrowser;
    bool ToolsInRightSide = true;
    QPointer<QWidget> ActivePanel;
    int layout_ = static_cast<int>(kDefaultLayout);
    bool shown_ = false;

    ToolRegistry tools_;
    QActionGroup* ActionModes_ = nullptr;
    QAction* actLaunchOperation_ = nullptr;
    QAction* actHelp_ = nullptr;
    QAction* actHelpContents_ = nullptr;
    QAction* actOptions_ = nullptr;
    QToolBar* pnlTools_ = nullptr;
    QToolBar* pnlTbMain_ = nullptr;
    QWidget* pnlTop_ = nullptr;
    QWidget* pnlRightJumpButtons_ = nullptr;
    QLabel* pnlInfo_ = nullptr;
    DriveBar* pnlWithImgDrives_ = nullptr;
    TVRXSplitterMouse* SplitterMain_ = nullptr;
    QFrame* pnlLeft_ = nullptr;
    QFrame* pnlRight_ = nullptr;
    QWidget* pnlUtil_ = nullptr;
    QWidget* pnlFree_ = nullptr;
    QWidget* pnlOperations_ = nullptr;
    std::vector<QPushButton*> functionButtons_;
};

}  // namespace vrx::gui
