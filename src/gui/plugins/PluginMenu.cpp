/*
 * Fills the plug-ins menu of the main window and runs the entry that is picked. Discover builds
 * the record list and adds one action per record; the action remembers the record's index, which
 * PlugClick turns back into a record and hands to RunPlugin together with the walk over the chosen
 * files and the settings. A run that did not take place becomes a message, and the panels are
 * refreshed afterwards. PluginTitles reads the same list through the program-wide instance, so it
 * has nothing to return before Discover has run.
 */
#include "gui/plugins/PluginMenu.h"

#include "core/Translator.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/ProgramContext.h"
#include "gui/shell/QuickSearch.h"
#include "plugins/PluginRun.h"

#include "vornix/plugin.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

namespace vrx::gui {

bool TPluginMenu::PluginRunning = false;

namespace {
TPluginMenu* g_instance = nullptr;
}

TPluginMenu* TPluginMenu::instance() { return g_instance; }

TPluginMenu::TPluginMenu(TMainForm& form)
    : QObject(&form), folders(plugins::PluginFolders()), programLevel(VRX_PLUGIN_INTERFACE_LEVEL), form_(form)
{
    g_instance = this;
}

TPluginMenu::~TPluginMenu()
{
    // A menu made later has taken over the pointer by then, so only the one it still points to may
    // clear it.
    if (g_instance == this) g_instance = nullptr;
}

QStringList PluginTitles()
{
    QStringList titles;
    if (TPluginMenu* menu = TPluginMenu::instance())
        for (const auto& record : menu->list()) titles << QString::fromStdString(record.title);
    return titles;
}

void TPluginMenu::Discover()
{
    if (discovered_) return;
    // Set before the search, so later calls return at once even if no plug-in or no menu was
    // found.
    discovered_ = true;
    list_ = plugins::DiscoverPlugins(folders, form_.context().registryPath);
    QMenu* menu = form_.menuNamed("mnuPlugins");
    if (menu == nullptr) return;
    for (int n = 0; n < count(); ++n) {
        QAction* item = menu->addAction(QString::fromStdString(list_[static_cast<size_t>(n)].title) + "...");
        item->setObjectName(QString("mnuPlugin%1").arg(n));
        item->setData(n);
        const std::string key = plugins::PluginShortcut(n);
        if (!key.empty()) {
            item->setShortcut(QKeySequence(QString::fromStdString(key)));
            // The main window's keyboard routing runs the plug-in; the menu only shows the key.
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(item, &QAction::triggered, this, [this, n] { PlugClick(n); });
    }
}

void TPluginMenu::message(const QString& text, const QString& title, bool information)
{
    if (showMessage) {
        showMessage(text, title);
        return;
    }
    if (information)
        QMessageBox::information(&form_, title, text);
    else
        QMessageBox::warning(&form_, title, text);
}

void TPluginMenu::PlugClick(int index)
{
    QCoreApplication::processEvents();
    if (QuickSearchBox* search = form_.quickSearch()) search->close();
    PluginRunning = false;
    if (index < 0 || index >= count()) return;
    // A copy, so the run does not depend on list_ staying unchanged.
    const plugins::TPluginRecord record = list_[static_cast<size_t>(index)];
    panels::TChosenWalk walk(form_.walkHost());
    plugins::RunSettings settings;
    settings.languageFileName = Translator().LanguageFileName();
    settings.settingsPath = form_.context().settingsPath;
    settings.programLevel = programLevel;
    settings.running = [](bool running) { PluginRunning = running; };
    const plugins::RunResult result = plugins::RunPlugin(record, walk, settings);
    // Lowered here as well, so the flag is down even if the run never called back with false.
    PluginRunning = false;
    switch (result.outcome) {
    case plugins::RunOutcome::Ran:
        break;
    case plugins::RunOutcome::Refused:
        message(uiText(result.refusalTextId), form_.windowTitle(), false);
        break;
    case plugins::RunOutcome::NotLoaded:
    case plugins::RunOutcome::OldVersion: {
        // An old version adds its own explanation to the common text; a plain load failure only
        // ends the sentence.
        const QString suffix = result.outcome == plugins::RunOutcome::OldVersion ? uiText(plugins::kTextOldVersion) : ".";
        message(uiText(plugins::kTextPluginNotLoaded) + suffix, uiText(plugins::kTextErrorTitle), true);
        break;
    }
    }
    form_.RefreshPanels();
}

}  // namespace vrx::gui
