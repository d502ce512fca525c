/*
 * Connects the options dialog, plug-ins, help and tips to a main window by filling its function
 * hooks and connecting its named actions. InstallShellExtras registers the texts first, then sets
 * the hooks, and leaves the search for plug-ins to a small event filter that waits for the window
 * to be painted. The tip dialog can be opened either modally or without holding up the caller.
 */
#include "gui/options/ShellExtras.h"

#include "core/Translator.h"
#include "gui/help/HelpWindow.h"
#include "gui/options/Options.h"
#include "gui/options/OptionsTexts.h"
#include "gui/plugins/PluginMenu.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/QuickSearch.h"
#include "gui/tips/DidYouKnow.h"
#include "gui/shell/MainToolHost.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>

namespace vrx::gui {

namespace {

// Discovers the plug-ins when the main window first paints.
class FirstPaint : public QObject {
public:
    // The form is the parent and so deletes this filter; nobody else has to keep the pointer.
    FirstPaint(TMainForm& form, TPluginMenu& menu) : QObject(&form), menu_(menu) { form.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Expose) {
            // Removed before Discover runs, so a paint delivered during the discovery cannot start
            // a second one.
            watched->removeEventFilter(this);
            menu_.Discover();
        }
        // False lets the event go on to the form, which still has to paint itself.
        return false;
    }

private:
    TPluginMenu& menu_;
};

// A name that matches no action is passed over silently. The form is the connection's context, so
// the callback ends with it.
void connectAction(TMainForm& form, const char* name, std::function<void()> run)
{
    if (auto* action = form.findChild<QAction*>(name)) QObject::connect(action, &QAction::triggered, &form, std::move(run));
}

}  // namespace

void InstallShellExtras(TMainForm& form)
{
    RegisterOptionsTexts();
    RegisterTipTexts();
    // The help keeps the language chosen at start.
    static bool languageTaken = false;
    // The flag belongs to the process, not to the form, so a second call leaves the help language
    // alone.
    if (!languageTaken) {
        languageTaken = true;
        THelpWindow::Language() = Translator().LanguageFileName();
    }
    form.showOptions = [&form] {
        // Closed before the focus is read below, so that the search box is not taken for the place
        // the user came from.
        if (QuickSearchBox* search = form.quickSearch()) search->close();
        // The panel the user came from gets the keys back; a tool keeps them.
        QWidget* panel = form.GetActivePanel();
        const QWidget* from = QApplication::focusWidget();
        // Declared before the dialog, so it is destroyed after it, when the dialog has already
        // gone.
        const TMainForm::FocusBack focusBack(panel != nullptr && from != nullptr && panel->isAncestorOf(from) ? panel
                                                                                                              : nullptr);
        TOptions dialog(form.context(), &form, &form);
        dialog.exec();
    };

    auto* plugins = new TPluginMenu(form);
    form.pluginCount = [plugins] { return plugins->count(); };
    form.runPlugin = [plugins](int index) { plugins->PlugClick(index); };
    new FirstPaint(form, *plugins);

    connectAction(form, "actHelp", [&form] {
        const int mode = form.toolMode();
        // A tool gets the first chance to show its own help; the browser topic opens only in
        // browser mode or when the tool returns false.
        if (mode != kModeBrowser && form.tools().help(mode)) return;
        THelpWindow::ShowTopic("::/BROWSER.htm");
    });
    MainToolHost::helpHook() = [](const QString& topic) { THelpWindow::ShowTopic(topic); };
    connectAction(form, "actHelpContents", [] { THelpWindow::ShowTopic("::/CONTENTS.htm"); });
    connectAction(form, "mnuWhatisplugin", [] { THelpWindow::ShowTopic("::/PLUGINS.htm"); });
    connectAction(form, "mnuItemShowTips", [&form] { ShowTipOfTheDay(form); });
}

void ShowTipOfTheDay(TMainForm& form)
{
    TDidYouKnow dialog(form.context().settings.mainForm.ShowTips, &form);
    dialog.exec();
}

void OfferTipOfTheDay(TMainForm& form)
{
    if (form.context().settings.mainForm.ShowTips == 0) return;
    // Made on the heap because open() returns at once; a local dialog would be destroyed while
    // still on screen. WA_DeleteOnClose frees it later.
    auto* dialog = new TDidYouKnow(form.context().settings.mainForm.ShowTips, &form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vrx::gui
