#pragma once
// A file panel window: one panel state shown in Brief or Full mode, or the panel's view of the
// Basket. It handles its own navigation and choosing keys, the mouse gestures and drive
// changes; the main window calls the operations below for everything else.

#include "core/Settings.h"
#include "gui/panels/PanelGrid.h"
#include "panels/EntryActions.h"
#include "panels/PanelState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace vrx::drives {
class DriveList;
}

namespace vrx::gui {

class TMoxHeader;
class FolderWatch;
class DriveComboBox;
class IconReader;

class TBrowserForm : public QWidget {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(int id)>;

    // name: "LeftBrowser" or "RightBrowser" (which Basket view and choice bit it uses).
    TBrowserForm(const QString& name, QWidget* parent = nullptr);
    ~TBrowserForm() override;

    // Set-up by the main window, before LoadPanelSettings.
    void setTextLookup(TextLookup lookup);
    void setDriveList(const drives::DriveList* list) { driveList_ = list; }
    void setLastFolders(std::map<std::string, std::string>* folders) { lastFolders_ = folders; }
    void setGeneralOptions(std::uint32_t options) { options_ = options; }
    void setViewerPrograms(panels::ViewerPrograms programs) { programs_ = std::move(programs); }
    void setBasketView(panels::TstateOfBrowser* view) { basketView_ = view; }
    void setLook(const PanelLook& look);
    // Folders with up to this many entries are re-read when they change outside; 0: never.
    void setAutoRefreshLimit(int entries);
    // Asked before such a re-read: false while the program is busy (tried again later).
    std::function<bool()> mayRefresh;

    void LoadPanelSettings(const PanelSettings& settings);
    PanelSettings SavePanelSettings() const;

    void NavigateTo(const std::string& folder, const std::string& focusName = {});
    void RefreshPanel();
    // After the Basket changed: its label on every panel, its rows on a panel showing it.
    void RefreshBasketView();
    void GoToDriveRoot();
    void ChangeDrive(int driveIndex);
    void SetDisplayMode(int mode);
    void SortByColumn(int code);
    void ChooseAtCursor(bool computeFolderSize, int action);
    int SearchFirst(const std::string& text);
    int SearchNext(const std::string& text, bool backwards);
    void FocusEntry(const std::string& name);
    bool CurrentEntry(int& node, int& position) const;
    void UpdateStatus();
    void UpdateSizeInfo();
    void ApplyPanelLayout(int layoutBits);
    void GoUpOneLevel();
    void EnterCursorEntry();
    // F3 / F4 on the cursor entry: the viewer, or the editor for a file.
    void ViewCursorEntry(bool edit);
    // Num *: every entry's choice inverted (folders unless only files are chosen).
    void InvertChoice();
    void RebuildGrid();

    // What the panel shows: its own state, or its Basket view in Basket mode.
    panels::TstateOfBrowser& state() { return mode_ == kModeBasket && basketView_ ? *basketView_ : own_; }
    const panels::TstateOfBrowser& state() const
    {
        return mode_ == kModeBasket && basketView_ ? *basketView_ : own_;
    }
    panels::TstateOfBrowser& ownState() { return own_; }
    int displayMode() const { return mode_; }
    int basketMode() const { return basketMode_; }
    void setBasketMode(int mode);
    int cursorRow() const { return cursor_; }
    void setCursorRow(int row);
    int rowCount() const;
    PanelGridView* grid() const { return grid_; }
    PanelGridModel* gridModel() const { return model_; }
    QString addressText() const;
    QString statusText() const;
    QString sizeInfoText() const;
    int driveIndex() const { return driveIndex_; }
    bool showsBasket() const { return mode_ == kModeBasket; }
    QString currentFolder() const;

    // Replaceable for tests: the context menu and opening a file with the desktop's program.
    std::function<void(const QPoint& globalPos)> showContextMenu;
    std::function<void(const QString& path)> openFile;

signals:
    void activated(TBrowserForm* panel);
    void sendToBasketRequested(TBrowserForm* panel);
    void folderChanged(TBrowserForm* panel);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void keyPressed(QKeyEvent* event);
    void briefKey(QKeyEvent* event);
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void longPress();
    void afterChoiceChange();
    void afterNavigation(const std::string& focusName);
    void readOwnState();
    int stateRowOfPosition(int position) const;
    int rowAt(const QPoint& pos) const;
    std::uint32_t sortKindForCode(int code) const;
    void defaultContextMenu(const QPoint& globalPos);
    void updateAddress();
    QString text(int id) const;

    panels::TstateOfBrowser own_;
    // Declared after the state it reads, so it stops before the state goes.
    std::unique_ptr<IconReader> icons_;
    void stopIcons();
    FolderWatch* watch_ = nullptr;
    int autoRefreshLimit_ = 20000;
    void watchFolder();
    void folderChangedOutside();
    void startIcons();
    panels::TstateOfBrowser* basketView_ = nullptr;
    std::unique_ptr<panels::TstateOfBrowser> emptyBasket_;
    const drives::DriveList* driveList_ = nullptr;
    std::map<std::string, std::string>* lastFolders_ = nullptr;
    void rememberFolder();
    panels::ViewerPrograms programs_;
    std::uint32_t options_ = kDefaultGeneralCheckContainer;
    int layoutBits_ = static_cast<int>(kDefaultLayout);
    TextLookup text_;
    int mode_ = kModeFull;
    int oldMode_ = kModeFull;
    int basketMode_ = 2;
    int cursor_ = 0;
    int driveIndex_ = 0;
    std::uint32_t columnLayout_ = 0x43210;

    // Right-button choosing: 2 choose, 4 unchoose, 8 idle.
    int rightDragAction_ = 8;
    int rightDragLastRow_ = -1;
    QPoint rightPressPoint_;
    QTimer timerForCM_;

    TMoxHeader* sgTitle_ = nullptr;
    PanelGridModel* model_ = nullptr;
    PanelGridView* grid_ = nullptr;
    QStatusBar* sbFilesComment_ = nullptr;
    std::vector<QLabel*> statusPanels_;
    QLabel* statusText_ = nullptr;
    QLabel* pnlAddressLine_ = nullptr;
    QWidget* pnlBrowserToolbar_ = nullptr;
    DriveComboBox* cmbDrives_ = nullptr;
    QLabel* pnlSizeInfo_ = nullptr;
    QPushButton* btnSendTobasket_ = nullptr;
    QLabel* lblBasketInfo_ = nullptr;
    QWidget* bottomRow_ = nullptr;
};

}  // namespace vrx::gui
