#pragma once
// What a tool window needs of the program around it: the chosen-file walk's view of the panels,
// the busy state, the panels' refresh, the help window and the Basket. The main window provides
// it (MainToolHost); tests give their own over a prepared panel state.
//
// ToolUi holds every modal step a tool takes (its result windows, message boxes, file dialogs,
// one-line questions), so a test can answer them without a dialog ever blocking it.

#include "core/Settings.h"
#include "panels/ChosenWalk.h"
#include "panels/PanelState.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace vrx::gui {

struct ToolUi {
    // Shows a modal window; the default runs its event loop.
    std::function<int(QDialog& dialog)> runModal = [](QDialog& dialog) { return dialog.exec(); };
    std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons)>
        message = defaultMessage;
    // The chosen file name, empty when cancelled.
    std::function<QString(QWidget* parent, bool save, const QString& folder, const QString& proposed,
                          const QString& filter, const QString& defaultSuffix)>
        fileName = defaultFileName;
    // The one-line query: the edited text, empty when cancelled. history: shown as a list.
    // The host that owns the query window sets it (the main window's: AskMaskText).
    std::function<QString(QWidget* parent, const QString& prompt, const QString& initial,
                          const std::vector<std::string>* history)>
        askText;

    static QMessageBox::StandardButton defaultMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                      const QString& text, QMessageBox::StandardButtons buttons);
    static QString defaultFileName(QWidget* parent, bool save, const QString& folder, const QString& proposed,
                                   const QString& filter, const QString& defaultSuffix);
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    virtual panels::ChosenWalkHost& walkHost() = 0;
    // The state a run would use: the active panel's own state, or the Basket master.
    virtual panels::TstateOfBrowser* sourceState() = 0;
    // The window that dialogs belong to, and its caption (the title of message boxes).
    virtual QWidget* mainWindow() = 0;
    virtual QString mainCaption() = 0;
    virtual std::uint32_t generalOptions() = 0;
    // The code pages of files without a mark (Finder, the DOS option, the replacers).
    virtual CodePageSettings codePages() { return {}; }
    // Set around a run: BusyFlag and the mode controls.
    virtual void setBusy(bool busy) = 0;
    virtual void refreshPanels() = 0;
    virtual void updateStartAction() = 0;
    virtual void repaintSource() = 0;
    virtual void showHelp(const QString& topic) = 0;
    // The file panel beside the tool panel: is it visible, show a folder with the cursor on a
    // name, show the Basket.
    virtual bool sidePanelVisible() = 0;
    virtual void goToFile(const std::string& folder, const std::string& name) = 0;
    virtual panels::TBasket& basket() = 0;
    virtual void basketChanged(bool showInSidePanel) = 0;
    // The mask history of the choose-by-mask queries.
    virtual std::vector<std::string> maskHistory() { return {}; }
    virtual void addMaskHistory(const std::string&) {}

    ToolUi ui;
};

// A message box captioned with the main window's caption.
QMessageBox::StandardButton ToolMessage(ToolHost& host, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QWidget* parent = nullptr, const QString& title = {});

}  // namespace vrx::gui
