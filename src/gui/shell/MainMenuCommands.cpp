// The menus, tool bars and function-key buttons of the main window, bound to their commands.

#include "gui/shell/MainForm.h"

#include "gui/panels/BrowserForm.h"
#include "panels/BasketList.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

namespace vrx::gui {

// Runs the command of a function button or of the menu item with the same number in its data. Tag
// 7 closes the window and so needs no panel; for the others takePanelForCommand comes before the
// panel is looked up.
void TMainForm::bottomButtonsClick(int tag)
{
    if (tag != 7) takePanelForCommand();
    TBrowserForm* panel = activeBrowser();
    switch (tag) {
    case 1:
    case 2:
        // The command itself: a key sent to the list would come back here as the shortcut.
        if (panel != nullptr) panel->ViewCursorEntry(tag == 2);
        break;
    case 3: CopyOrMove(1, false); break;
    case 4: CopyOrMove(4, false); break;
    case 5: MakeDirectory(); break;
    case 6: DeleteChosen(false); break;
    case 7: close(); break;
    default: break;
    }
}

// Binds the actions by object name, so menus, tool bars and function buttons must exist before
// this runs. It may run only once: a second run would connect the actions again and start their
// commands twice.
void TMainForm::connectCommands()
{
    auto on = [this](const char* name, auto handler) {
        // Menu and tool bar actions sharing a name are all bound; a name nobody carries gives an
        // empty list and is passed over silently.
        for (QAction* action : findChildren<QAction*>(name))
            connect(action, &QAction::triggered, this, [this, handler] {
                takePanelForCommand();
                handler();
            });
    };
    // These skip the helper above because bottomButtonsClick takes the panel itself. The number is
    // read at the click, and an action without data gives 0, which matches no case.
    for (const char* name : {"mnuView", "mnuEdit", "mnuCopy", "mnuRenMove", "mnuMkDir", "mnuDelete"})
        for (QAction* action : findChildren<QAction*>(name))
            connect(action, &QAction::triggered, this, [this, action] { bottomButtonsClick(action->data().toInt()); });
    for (QPushButton* button : functionButtons_) {
        const int tag = button->property("tag").toInt();
        // Drops the earlier click handlers, so a click runs one command only.
        disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        connect(button, &QPushButton::clicked, this, [this, tag] { bottomButtonsClick(tag); });
    }
    on("mnuSendToBasket", [this] { CopyOrMove(8, false); });
    on("mnuClearBasket", [this] { ClearBasket(); });
    on("btnClearBasket", [this] { ClearBasket(); });
    // The first argument selects or unselects, the second extends the command to all files.
    on("mnuSelGroup", [this] { ChooseGroup(true, false); });
    on("mnuUnselGr", [this] { ChooseGroup(false, false); });
    on("mnuSelAll", [this] { ChooseGroup(true, true); });
    on("mnuUnselAll", [this] { ChooseGroup(false, true); });
    auto invert = [this] {
        if (TBrowserForm* panel = activeBrowser()) panel->InvertChoice();
    };
    on("mnuInvertSel", invert);
    on("btnInvertSel", invert);
    // 0xC0 is 0x40 and 0x80 together, so a test for a single bit cannot tell Unchanged from the
    // other two results; the whole value counts.
    on("SelectSuccessful", [this] { SelectByResult(0x40); });
    on("SelectUnchanged", [this] { SelectByResult(0xC0); });
    on("SelectFailed", [this] { SelectByResult(0x80); });
    on("mnuBrief", [this] { SetViewMode(1); });
    on("mnuFull", [this] { SetViewMode(2); });
    on("btnSetModeBrief", [this] { SetViewMode(1); });
    on("btnSetModeFull", [this] { SetViewMode(2); });
    on("mnuAllFiles", [this] { AllFiles(); });
    on("mnuCustom", [this] { CustomFilter(); });
    on("mnuSortName", [this] { SortActivePanel(0); });
    on("mnuSortExt", [this] { SortActivePanel(1); });
    on("mnuSortDate", [this] { SortActivePanel(3); });
    on("mnuSortSize", [this] { SortActivePanel(2); });
    // -1 lies outside the sort codes 0 to 3; the reverse order has its own flag, read as 0x2000
    // below.
    on("mnuSortRevers", [this] { SortActivePanel(-1); });
    on("mnuProperties", [this] {
        if (TBrowserForm* panel = activeBrowser(); panel != nullptr && showProperties) showProperties(panel);
    });
    on("mnuRereadSource", [this] { RefreshPanels(); });
    on("mnuSaveBasketList", [this] { SaveBasketList(); });
    on("mnuLoadBasketList", [this] { LoadBasketList(); });
    on("mnuAbout", [this] { ShowAbout(); });
    on("actOptions", [this] {
        if (showOptions) showOptions();
    });
    on("btnOptions", [this] {
        if (showOptions) showOptions();
    });
    // The menu's check marks follow the active panel when it opens.
    if (QMenu* show = menuNamed("mnuShow"))
        connect(show, &QMenu::aboutToShow, this, [this, show] {
            TBrowserForm* panel = activeBrowser(false);
            // Without a panel the marks keep their last state.
            if (panel == nullptr) return;
            const std::uint32_t kind = panel->ownState().KindOfSort;
            const bool all = panel->ownState().MaskFiles == "*.*";
            for (QAction* a : show->actions()) {
                const QString n = a->objectName();
                if (n == "mnuAllFiles") a->setChecked(all);
                if (n == "mnuCustom") a->setChecked(!all);
                // The low three bits hold the sort code and 0x2000 the direction: 0x2003 checks
                // both Date and Reverse order, because 0x2003 & 7 is 3.
                if (n == "mnuSortName") a->setChecked((kind & 7) == 0);
                if (n == "mnuSortExt") a->setChecked((kind & 7) == 1);
                if (n == "mnuSortSize") a->setChecked((kind & 7) == 2);
                if (n == "mnuSortDate") a->setChecked((kind & 7) == 3);
                if (n == "mnuSortRevers") a->setChecked((kind & 0x2000) != 0);
                if (n == "mnuBrief") a->setChecked(panel->displayMode() == kModeBrief);
                if (n == "mnuFull") a->setChecked(panel->displayMode() == kModeFull);
            }
        });
}

void TMainForm::SaveBasketList()
{
    // Lives until the function returns, so it also covers a cancelled dialog.
    const FocusBack focusBack(activeBrowser());
    const QString file = askBasketListFile ? askBasketListFile(true)
                                           : QFileDialog::getSaveFileName(this, windowTitle(), {}, uiText(980));
    if (file.isEmpty()) return;
    const panels::BasketListResult result = panels::SaveBasketList(context_.basket, file.toStdString());
    if (!result.ok) QMessageBox::warning(this, windowTitle(), uiText(153));
}

void TMainForm::LoadBasketList()
{
    const FocusBack focusBack(activeBrowser());
    const QString file = askBasketListFile ? askBasketListFile(false)
                                           : QFileDialog::getOpenFileName(this, windowTitle(), {}, uiText(980));
    if (file.isEmpty()) return;
    // Qt stacks override cursors, so each set needs its restore; it comes before the warning,
    // which would otherwise show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const panels::BasketListResult result =
        panels::LoadBasketList(context_.basket, file.toStdString(), context_.settings.mainForm.GeneralCheckContainer);
    QApplication::restoreOverrideCursor();
    if (!result.ok) QMessageBox::warning(this, windowTitle(), uiText(258));
    // Runs after a failed load too.
    RefreshPanels();
}

void TMainForm::ClearBasket()
{
    context_.basket.Clear();
    // The counts are renewed before the panels are refreshed from the emptied Basket.
    context_.basket.CountViews();
    RefreshPanels();
}

void TMainForm::ShowAbout()
{
    // VRX_VERSION must be a string literal, as the compiler joins it with the texts around it.
    QMessageBox::about(this, windowTitle(),
                       "<b>Vornix</b> " VRX_VERSION "<br>A two-panel file browser with a Basket, a Finder, a Renamer, "
                       "a Replacer and a Batch Replacer.<br><br>Command line: <tt>vrx --help</tt>");
}

}  // namespace vrx::gui
