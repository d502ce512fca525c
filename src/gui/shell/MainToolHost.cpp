/*
 * Answers what the tools ask of the program by passing the requests on to the main window, its
 * active panel or its Basket. The panel is looked up anew at each request, so a tool works on the
 * one active at that moment; when there is none, the panel methods do nothing or return null. Only
 * the mask history is stored in the object itself.
 */
#include "gui/shell/MainToolHost.h"

#include "gui/panels/BrowserForm.h"
#include "gui/fileops/StandardQuery.h"
#include "gui/help/HelpWindow.h"
#include "gui/shell/MainForm.h"

#include <algorithm>

namespace vrx::gui {

MainToolHost::MainToolHost(TMainForm& main) : QObject(&main), main_(main) { ui.askText = AskMaskText; }

std::function<void(const QString&)>& MainToolHost::helpHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

panels::ChosenWalkHost& MainToolHost::walkHost() { return main_.walkHost(); }
panels::TBasket& MainToolHost::basket() { return main_.context().basket; }

// The cast gives null when the active widget is not a file panel.
TBrowserForm* MainToolHost::activePanel() const { return qobject_cast<TBrowserForm*>(main_.GetActivePanel()); }

panels::TstateOfBrowser* MainToolHost::sourceState()
{
    TBrowserForm* panel = activePanel();
    if (panel == nullptr) return nullptr;
    // A panel that shows the Basket lends the Basket's shared Master state in place of its own.
    return panel->showsBasket() ? &basket().Master : &panel->ownState();
}

QWidget* MainToolHost::mainWindow() { return &main_; }
QString MainToolHost::mainCaption() { return main_.windowTitle(); }
std::uint32_t MainToolHost::generalOptions() { return main_.context().settings.mainForm.GeneralCheckContainer; }
CodePageSettings MainToolHost::codePages() { return main_.context().settings.codePages; }

void MainToolHost::setBusy(bool busy)
{
    // The flag is static and read by the keyboard filter, which swallows the window's keys while
    // it is set.
    TMainForm::BusyFlag = busy;
    main_.EnableModeControls(!busy);
}

void MainToolHost::refreshPanels() { main_.RefreshPanels(); }
void MainToolHost::updateStartAction() { main_.UpdateStartAction(); }

void MainToolHost::repaintSource()
{
    if (TBrowserForm* panel = activePanel()) {
        panel->RebuildGrid();
        panel->UpdateStatus();
    }
}

void MainToolHost::showHelp(const QString& topic)
{
    if (helpHook())
        helpHook()(topic);
    else
        THelpWindow::ShowTopic(topic);
}

bool MainToolHost::sidePanelVisible()
{
    bool visible = false;
    main_.GetActivePanel(&visible);
    return visible;
}

void MainToolHost::goToFile(const std::string& folder, const std::string& name)
{
    TBrowserForm* panel = activePanel();
    if (panel == nullptr) return;
    panel->NavigateTo(folder, name);
    panel->setFocus();
}

void MainToolHost::basketChanged(bool showInSidePanel)
{
    basket().Refresh();
    if (TBrowserForm* panel = activePanel(); panel != nullptr && showInSidePanel && !panel->showsBasket()) {
        panel->SetDisplayMode(kModeBasket);
    }
    repaintSource();
}

void MainToolHost::addMaskHistory(const std::string& mask)
{
    // A repeated mask moves to the front instead of appearing twice: a, b, c plus b gives b, a, c.
    // A tenth mask pushes out the oldest.
    masks_.erase(std::remove(masks_.begin(), masks_.end(), mask), masks_.end());
    masks_.insert(masks_.begin(), mask);
    if (masks_.size() > 9) masks_.resize(9);
}

}  // namespace vrx::gui
